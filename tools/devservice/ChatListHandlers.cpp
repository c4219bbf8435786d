/*
 * Lists the members online for the signed-in member, with just the fields asked for. A request
 * passes the token gate, the uid check and the reading of the codes before the chat server is
 * asked for its connected members. Each uid is then looked up in the member store and turned into
 * an object by fieldsOf(), and the demo member is added last.
 */
#include "tools/devservice/ChatListHandlers.h"

#include "tools/devservice/Member.h"
#include "tools/devservice/TokenGate.h"

#include "kit/foundation/Text.h"

#include <algorithm>
#include <cctype>

namespace devservice {

void ChatListHandlers::install(HostServer& geo)
{
    geo.route("/geo/getOnlineUser.php", [this](Exchange& exchange) { onlineUsers(exchange); });
}

// " [2, 3] " is trimmed, stripped of its brackets and split into "2" and " 3", giving 2 and 3. One
// bad part, as in "[2,-3]" or "[2,,3]", discards the whole list, so an empty result serves callers
// as the sign of an error; "[]" gives the same.
std::vector<std::int64_t> ChatListHandlers::numberList(const std::string& text)
{
    auto inner = kit::text::trim(text);
    if (inner.size() < 2 || inner.front() != '[' || inner.back() != ']')
        return {};
    std::vector<std::int64_t> numbers;
    for (auto part : kit::text::split(inner.substr(1, inner.size() - 2), ",")) {
        auto digits = kit::text::trim(part);
        // Eighteen digits fit a 64-bit integer whatever they are, so std::stoll below cannot throw
        // for range. The digit test also rules out signs.
        if (digits.empty() || digits.size() > 18
            || !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
            return {};
        numbers.push_back(std::stoll(std::string(digits)));
    }
    return numbers;
}

void ChatListHandlers::onlineUsers(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    // The uid admitted by the gate decides; the one in the request must merely agree with it.
    if (exchange.integer("uid", 0) != *uid)
        return exchange.replyJson({ { "retcode", NOT_THE_MEMBER }, { "msg", "uid is not the signed-in member" } });
    auto codes = numberList(exchange.value("userinfotypes"));
    if (codes.empty())
        return exchange.replyJson({ { "retcode", BAD_REQUEST }, { "msg", "userinfotypes is a list of numbers" } });
    auto online = m_chat.connectedMembers();
    kit::Value data = kit::Value::object();
    auto add = [&](std::int64_t other, int where) {
        // Leaves out the asker, uids without a member and those already listed. As the first entry
        // stays, a demo member who is on the chat link keeps "m" 1 and the later call with 0
        // changes nothing.
        auto member = other == *uid ? std::nullopt : m_context.members.find(other);
        if (!member || data.contains(std::to_string(other)))
            return;
        auto fields = fieldsOf(*member, codes);
        fields["m"] = where;
        data[std::to_string(other)] = std::move(fields);
    };
    // Members on the chat link use this phone client; the demo member writes from a computer.
    for (auto other : online)
        add(other, 1);
    add(m_chat.demoMemberUid(), 0);
    exchange.replyJson({ { "retcode", 0 }, { "data", data } });
}

// Keys are the codes as text: codes 3 and 6 give {"3": nickname, "6": "1990"} for a birth year of
// 1990. A repeated code writes the same key again.
kit::Value ChatListHandlers::fieldsOf(const Member& member, const std::vector<std::int64_t>& codes) const
{
    kit::Value fields = kit::Value::object();
    for (auto code : codes) {
        auto key = std::to_string(code);
        switch (code) {
        case 2:
            fields[key] = member.sex;
            break;
        case 3:
            fields[key] = member.nickname;
            break;
        case 5:
            fields[key] = member.birthday;
            break;
        case 6:
            fields[key] = std::to_string(member.birthYear);
            break;
        case 100:
            fields[key] = member.province;
            break;
        case 101:
            fields[key] = member.city;
            break;
        case 104:
            fields[key] = member.degree;
            break;
        case 105:
            fields[key] = member.marriage;
            break;
        case 112:
            fields[key] = member.height;
            break;
        case 114:
            fields[key] = member.income;
            break;
        case 126:
            fields[key] = member.note;
            break;
        case 221:
            fields[key] = m_context.avatarUrl(member);
            break;
        default:
            break;
        }
    }
    return fields;
}

} // namespace devservice
