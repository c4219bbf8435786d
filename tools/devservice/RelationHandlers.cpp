/*
 * Keeps and shows whom a member follows, blocks or wants to be told about, and serves demo
 * visitors and contacts next to it. A request first passes the token gate, which yields the
 * viewer's uid; the handler then picks an operation from `fun` or `type`. Changes go through
 * RelationStore::relate, whose false result means that nothing had to change. Lists take uids from
 * the store or the member base and turn them into profiles, leaving out uids that no longer belong
 * to a member.
 */
#include "tools/devservice/RelationHandlers.h"

#include "tools/devservice/MemberProfile.h"
#include "tools/devservice/SearchHandlers.h"
#include "tools/devservice/TokenGate.h"

#include <algorithm>
#include <cmath>
#include <regex>

namespace devservice {

namespace {

using RelationKind = RelationStore::Kind;

// Spacing of the made-up visit times, a little over an hour.
constexpr std::int64_t VISIT_SPACING_SECONDS = 3700;

// Gives an array in both cases, empty without the service, so the client reads one shape.
kit::Value servicesOf(RelationStore& relations, std::int64_t uid)
{
    return relations.holdsTopService(uid) ? kit::Value::array({ RelationStore::TOP_SERVICE }) : kit::Value::array();
}

} // namespace

void RelationHandlers::install(HostServer& api)
{
    api.routeAction("/app.php", "attention", [this](Exchange& exchange) { attention(exchange); });
    api.routeAction("/app.php", "onlinetellme", [this](Exchange& exchange) { onlineTellMe(exchange); });
    api.route("/relation/http_blacklist.php", [this](Exchange& exchange) { blacklistChange(exchange); });
    api.route("/relation/get_wholookme_info.php", [this](Exchange& exchange) { whoLookMe(exchange); });
    api.route("/uic/multiinfoquery.php", [this](Exchange& exchange) { multiInfo(exchange); });
    api.route("/msg/dosend_more.php", [this](Exchange& exchange) { groupGreeting(exchange); });
    api.route("/mobile/get_relation_charm.php", [this](Exchange& exchange) { contacts(exchange); });
    // The report handlers are a member of this class and share its lifetime, so this object must
    // outlive the server's use of the routes.
    m_reportHandlers.install(api);
}

// Looks the member up afresh for each call. `codesKey` names the request field that holds the
// wanted codes, since the lists use "usertype" and the visitor and detail requests
// "userinfotypes".
kit::Value RelationHandlers::profile(Exchange& exchange, std::int64_t uid, const char* codesKey)
{
    auto member = m_context.members.find(uid);
    if (!member)
        return nullptr;
    MemberProfile::Viewer seenBy { false, m_context.now(), m_context.avatarUrl(*member) };
    return MemberProfile::userInfo(*member, MemberProfile::parseCodeList(exchange.value(codesKey)), seenBy);
}

// Follows

void RelationHandlers::attention(Exchange& exchange)
{
    // An empty result ends the handler with no reply written here; the same holds for the other
    // handlers behind the gate.
    auto viewer = TokenGate::admit(m_context, exchange);
    if (!viewer)
        return;
    auto fun = exchange.value("fun");
    if (fun == "add" || fun == "del")
        return follow(exchange, *viewer, fun == "add");
    if (fun == "list")
        return focusList(exchange, *viewer);
    // "stop" reads the blocked list; the changes to it have a route of their own, see
    // blacklistChange.
    if (fun == "stop")
        return blacklist(exchange, *viewer);
    exchange.replyJson({ { "retcode", 0 }, { "msg", "unknown fun" } });
}

void RelationHandlers::follow(Exchange& exchange, std::int64_t viewer, bool add)
{
    // The uid arrives under a different name for adding and removing. A missing field reads as 0
    // and is refused unless a member has that uid.
    auto member = m_context.members.find(exchange.integer(add ? "add_uid" : "friend_uid", 0));
    auto self = m_context.members.find(viewer);
    if (!member || !self)
        return exchange.replyJson({ { "retcode", 0 }, { "msg", "no such member" } });
    // Tested for adding alone, so an existing entry can be removed whatever the sex of the member.
    if (add && member->sex == self->sex)
        return exchange.replyJson({ { "retcode", SAME_SEX }, { "msg", "members of the same sex" } });
    // ALREADY stands for both directions: following twice, or unfollowing someone who is not
    // followed.
    if (!m_relations.relate(RelationKind::Follows, viewer, member->uid, add))
        return exchange.replyJson({ { "retcode", ALREADY }, { "msg", add ? "already followed" : "not followed" } });
    exchange.replyJson({ { "retcode", 1 }, { "msg", "" } });
}

void RelationHandlers::focusList(Exchange& exchange, std::int64_t viewer)
{
    auto followed = m_relations.members(RelationKind::Follows, viewer);
    // The page size is held between 1 and 100 and the page number starts at 1, so zero or negative
    // input gives a usable page.
    auto pageSize = std::clamp<std::int64_t>(exchange.integer("page_size", 13), 1, 100);
    auto page = std::max<std::int64_t>(exchange.integer("p", 1), 1);
    kit::Value members = kit::Value::array();
    // With 20 followed members and 13 to a page, page 2 covers indexes 13 to 19 and page 3 would
    // start at 26, which gives an empty list.
    for (auto index = (page - 1) * pageSize; index < page * pageSize && index < std::int64_t(followed.size());
         ++index) {
        auto uid = followed[size_t(index)];
        // A uid without a member is skipped and not replaced by the next one, so a page can hold
        // fewer entries than its size.
        auto info = profile(exchange, uid, "usertype");
        if (info.is_null())
            continue;
        info["1"] = uid;
        // Rounds to one decimal: 3.14 becomes 31.4, then 31, then 3.1.
        info["dis"] = std::round(SearchHandlers::demoDistance(uid) * 10) / 10;
        info["dir"] = "";
        info["service"] = servicesOf(m_relations, uid);
        members.push_back(std::move(info));
    }
    // `countnum` is the length of the whole list and not of this page, so the client can work out
    // how many pages there are.
    exchange.replyJson({ { "retcode", 1 }, { "countnum", followed.size() }, { "user_info", members } });
}

// The blacklist

void RelationHandlers::blacklist(Exchange& exchange, std::int64_t viewer)
{
    auto blocked = m_relations.members(RelationKind::Blocks, viewer);
    kit::Value members = kit::Value::object();
    for (auto uid : blocked) {
        auto info = profile(exchange, uid, "usertype");
        if (info.is_null())
            continue;
        info["service"] = servicesOf(m_relations, uid);
        members[std::to_string(uid)] = std::move(info);
    }
    // Here `countnum` counts the entries really sent, unlike in focusList, because the list is not
    // paged.
    exchange.replyJson({ { "retcode", 1 }, { "countnum", members.size() }, { "user_info", members } });
}

void RelationHandlers::blacklistChange(Exchange& exchange)
{
    auto viewer = TokenGate::admit(m_context, exchange);
    if (!viewer)
        return;
    auto type = exchange.value("type");
    auto member = exchange.integer("black_uid", 0);
    // Answers through the retcode itself, so 0 means "not blocked" here and a refusal in the other
    // branches.
    if (type == "isblack") {
        auto blocked = m_relations.members(RelationKind::Blocks, *viewer);
        bool isBlocked = std::find(blocked.begin(), blocked.end(), member) != blocked.end();
        return exchange.replyJson({ { "retcode", isBlocked ? 1 : 0 }, { "msg", "" } });
    }
    if (type == "add") {
        // Blocking oneself gets the same answer as an unknown uid.
        if (!m_context.members.find(member) || member == *viewer)
            return exchange.replyJson({ { "retcode", 0 }, { "msg", "no such member" } });
        if (!m_relations.relate(RelationKind::Blocks, *viewer, member, true))
            return exchange.replyJson({ { "retcode", ALREADY }, { "msg", "This member is already blocked." } });
        return exchange.replyJson({ { "retcode", 1 }, { "msg", "" } });
    }
    if (type != "delete")
        return exchange.replyJson({ { "retcode", 0 }, { "msg", "unknown type" } });
    // No member lookup here, so an entry can be removed even when its member no longer exists.
    if (!m_relations.relate(RelationKind::Blocks, *viewer, member, false))
        return exchange.replyJson({ { "retcode", ALREADY }, { "msg", "This member is not blocked." } });
    exchange.replyJson({ { "retcode", 1 }, { "msg", "" } });
}

// Online reminders

void RelationHandlers::onlineTellMe(Exchange& exchange)
{
    auto viewer = TokenGate::admit(m_context, exchange);
    if (!viewer)
        return;
    auto fun = exchange.value("fun");
    if (fun == "addonline" || fun == "discardonline")
        return remind(exchange, *viewer, fun == "addonline");
    if (fun == "listonline")
        return reminders(exchange, *viewer);
    exchange.replyJson({ { "retcode", 0 }, { "msg", "unknown fun" } });
}

void RelationHandlers::remind(Exchange& exchange, std::int64_t viewer, bool add)
{
    auto member = m_context.members.find(exchange.integer(add ? "touid" : "discarduid", 0));
    if (!member)
        return exchange.replyJson({ { "retcode", 0 }, { "msg", "No such member." } });
    // Unlike follow, reminders have no rule about the sex of the member.
    if (!m_relations.relate(RelationKind::Reminders, viewer, member->uid, add))
        return exchange.replyJson({ { "retcode", ALREADY },
            { "msg",
                add ? "You are already told when this member comes online." : "This member is not on your list." } });
    exchange.replyJson({ { "retcode", 1 }, { "msg", "" } });
}

void RelationHandlers::reminders(Exchange& exchange, std::int64_t viewer)
{
    // An object keyed by uid text, where focusList sends an array; `num` counts the entries that
    // were really added.
    kit::Value members = kit::Value::object();
    for (auto uid : m_relations.members(RelationKind::Reminders, viewer)) {
        auto info = profile(exchange, uid, "usertype");
        if (info.is_null())
            continue;
        info["dis"] = std::round(SearchHandlers::demoDistance(uid) * 10) / 10;
        members[std::to_string(uid)] = std::move(info);
    }
    exchange.replyJson({ { "retcode", 1 }, { "num", members.size() }, { "uids", members } });
}

// Visitors, details and group greetings

void RelationHandlers::whoLookMe(Exchange& exchange)
{
    auto viewer = TokenGate::admit(m_context, exchange);
    if (!viewer)
        return;
    // Can be empty; the comparison of sexes is then left out and other members pass whatever their
    // sex.
    auto self = m_context.members.find(*viewer);
    auto uids = m_context.members.uids();
    // Sorted by uid, so the same members come back in the same order on repeated requests.
    std::sort(uids.begin(), uids.end());
    kit::Value visitors = kit::Value::array();
    for (auto uid : uids) {
        // The viewer's own uid yields no member and is skipped by the test below, without a
        // lookup.
        auto member = uid == *viewer ? std::nullopt : m_context.members.find(uid);
        if (!member || (self && member->sex == self->sex))
            continue;
        // Counts back from now by the visitor's place: the first came 3700 seconds ago, the second
        // 7400, the sixth 22200. The list therefore runs from the latest visit to the oldest.
        auto visitedAt = m_context.now() - std::int64_t(visitors.size() + 1) * VISIT_SPACING_SECONDS;
        visitors.push_back({ { "0", uid }, { "1", visitedAt }, { "info", profile(exchange, uid, "userinfotypes") } });
        if (visitors.size() >= VISITORS)
            break;
    }
    exchange.replyJson({ { "retcode", 1 }, { "wholookme", visitors } });
}

// Contacts: the demo members of the other sex, every third of them offline.
void RelationHandlers::contacts(Exchange& exchange)
{
    auto viewer = TokenGate::admit(m_context, exchange);
    if (!viewer)
        return;
    auto self = m_context.members.find(*viewer);
    auto uids = m_context.members.uids();
    std::sort(uids.begin(), uids.end());
    // Collected in full before paging, because `total` has to count the contacts on the other
    // pages too.
    std::vector<Member> contacts;
    for (auto uid : uids) {
        auto member = uid == *viewer ? std::nullopt : m_context.members.find(uid);
        if (member && !(self && member->sex == self->sex))
            contacts.push_back(std::move(*member));
    }
    // The field names differ from focusList: "pagenum" is the size of a page and "page" its
    // number.
    auto pageSize = std::clamp<std::int64_t>(exchange.integer("pagenum", 13), 1, 100);
    auto page = std::max<std::int64_t>(exchange.integer("page", 1), 1);
    kit::Value data = kit::Value::array();
    for (auto index = (page - 1) * pageSize; index < page * pageSize && index < std::int64_t(contacts.size());
         ++index) {
        const auto& member = contacts[size_t(index)];
        // The offline mark follows from the uid and not from the position: 102 is divisible by 3
        // and offline, 103 is online. It stays the same from page to page.
        data.push_back({ { "uid", member.uid }, { "nick", member.nickname }, { "sex", member.sex },
            { "age", MemberProfile::ageOf(member, m_context.now()) }, { "picurl", m_context.avatarUrl(member) },
            { "pro", member.province }, { "city", member.city }, { "income", member.income },
            { "isonline", member.uid % 3 == 0 ? 0 : 1 } });
    }
    exchange.replyJson({ { "retcode", 1 }, { "total", contacts.size() }, { "data", data } });
}

void RelationHandlers::multiInfo(Exchange& exchange)
{
    // The viewer's uid is not needed; the gate just decides whether the request is answered.
    if (!TokenGate::admit(m_context, exchange))
        return;
    kit::Value uids = kit::Value::array();
    kit::Value infos = kit::Value::object();
    // The uids are written like a code list, so the same parser reads them. `uids` keeps their
    // order, which the object `infos` need not do.
    for (auto code : MemberProfile::parseCodeList(exchange.value("uids"))) {
        auto info = profile(exchange, code, "userinfotypes");
        if (info.is_null())
            continue;
        uids.push_back(std::to_string(code));
        infos[std::to_string(code)] = std::move(info);
    }
    exchange.replyJson({ { "retcode", 1 }, { "uids", uids }, { "userinfos", infos } });
}

void RelationHandlers::groupGreeting(Exchange& exchange)
{
    if (!TokenGate::admit(m_context, exchange))
        return;
    // Built once and shared by later requests. From {0:'101',1:'102'} the group captures 101 and
    // 102; the number before the colon is ignored.
    static const std::regex recipient(R"(\d+\s*:\s*'(\d+)')");
    // Must stay a named variable, because the iterator below points into this string while it
    // runs.
    auto to = exchange.value("to");
    int greeted = 0;
    // Counts existing members and delivers nothing; a uid that is named twice counts twice.
    for (auto match = std::sregex_iterator(to.begin(), to.end(), recipient); match != std::sregex_iterator(); ++match)
        greeted += m_context.members.find(kit::longLongValueOfText((*match)[1].str())) ? 1 : 0;
    // Covers both a text without a recognised recipient and one whose uids all lack a member.
    if (greeted == 0)
        return exchange.replyJson({ { "retcode", 0 }, { "msg", "no recipients" } });
    exchange.replyJson({ { "retcode", 1 }, { "sucnum", greeted } });
}

} // namespace devservice
