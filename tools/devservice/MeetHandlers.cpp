/*
 * Hands out members in batches, remembers who was met and which answer was given, and lists the
 * meets page by page. A turn counter for each member, raised with every batch, tells othersFor
 * where to start, so successive requests move along the member list. findMeet appends its picks to
 * m_met, and listMeet reads that list backwards. All this state lives in maps of the object under
 * m_mutex, which the batch and list methods release before they look up members or build a reply.
 */
#include "tools/devservice/MeetHandlers.h"

#include "tools/devservice/MemberProfile.h"
#include "tools/devservice/TokenGate.h"

#include <algorithm>

namespace devservice {

namespace {

kit::Value meetRefusal(std::string_view message)
{
    return { { "retcode", MeetHandlers::REFUSED_RETCODE }, { "msg", message } };
}

} // namespace

void MeetHandlers::install(HostServer& api)
{
    api.routeAction("/app.php", "meetFindBack", [this](Exchange& exchange) { meetFindBack(exchange); });
    api.routeAction("/app.php", "heartmeet", [this](Exchange& exchange) { heartMeet(exchange); });
}

std::optional<std::int64_t> MeetHandlers::admitMeetToken(Exchange& exchange)
{
    // Drops one trailing "=" at most, and only for findmeet; with any other fun the token is
    // checked exactly as sent.
    auto token = exchange.value("token");
    if (exchange.value("fun") == "findmeet" && !token.empty() && token.back() == '=')
        token.pop_back();
    return TokenGate::admit(m_context, exchange, token);
}

void MeetHandlers::meetFindBack(Exchange& exchange)
{
    auto uid = admitMeetToken(exchange);
    if (!uid)
        return;
    auto fun = exchange.value("fun");
    if (fun == "findmeet")
        return findMeet(exchange, *uid);
    if (fun == "controlmeet")
        return controlMeet(exchange, *uid);
    if (fun == "listmeet")
        return listMeet(exchange, *uid);
    exchange.replyJson(meetRefusal("unknown fun"));
}

std::vector<std::int64_t> MeetHandlers::othersFor(std::int64_t uid, size_t turn, bool otherSexFirst)
{
    auto me = m_context.members.find(uid);
    std::vector<std::int64_t> others;
    for (auto other : m_context.members.uids()) {
        if (other != uid)
            others.push_back(other);
    }
    // Must come before the rotation, where the modulo would divide by zero.
    if (others.empty())
        return others;
    // With 10 others, turn 8 starts at index 8 and runs on through 9, 0, 1; turn 16 starts at
    // index 6.
    std::rotate(others.begin(), others.begin() + std::ptrdiff_t(turn % others.size()), others.end());
    if (otherSexFirst && me) {
        // The stable partition keeps the rotated order within both groups, so the turn still
        // decides who leads each of them.
        std::stable_partition(others.begin(), others.end(), [&](std::int64_t other) {
            auto member = m_context.members.find(other);
            return member && member->sex != me->sex;
        });
    }
    return others;
}

void MeetHandlers::findMeet(Exchange& exchange, std::int64_t uid)
{
    size_t turn;
    {
        std::lock_guard lock(m_mutex);
        // Read and raised under one lock, so two requests at the same moment get different turns:
        // 0, 8, 16 and so on.
        turn = m_meetTurns[uid]++ * BATCH_SIZE;
    }
    auto others = othersFor(uid, turn, true);
    kit::Value cards = kit::Value::array();
    std::vector<std::int64_t> picked;
    for (auto other : others) {
        auto member = m_context.members.find(other);
        if (!member || picked.size() >= BATCH_SIZE)
            continue;
        cards.push_back({ { "221", m_context.avatarUrl(*member) }, { "uid", std::to_string(other) } });
        picked.push_back(other);
    }
    {
        std::lock_guard lock(m_mutex);
        auto& met = m_met[uid];
        for (auto other : picked) {
            // Removing the old entry first keeps each member in the list once, at the latest
            // meeting: with 4, 7, 9 met, picking 7 again gives 4, 9, 7.
            std::erase(met, other);
            met.push_back(other);
        }
    }
    exchange.replyJson({ { "retcode", 1 }, { "msg", "" }, { "uids", cards } });
}

void MeetHandlers::controlMeet(Exchange& exchange, std::int64_t uid)
{
    auto other = exchange.integer("controluid", 0);
    auto control = exchange.integer("control", 0);
    if (other == uid || !m_context.members.find(other))
        return exchange.replyJson(meetRefusal("no such member"));
    if (control != 1 && control != 2)
        return exchange.replyJson(meetRefusal("control is 1 or 2"));
    std::lock_guard lock(m_mutex);
    // A later answer replaces the earlier one. The other member need not be among those met.
    m_answers[uid][other] = int(control);
    exchange.replyJson({ { "retcode", 1 }, { "msg", "" } });
}

// Key 6 holds the age in years here, whereas MemberProfile's table gives the birth year under that
// code and the age under 21.
kit::Value MeetHandlers::listEntry(const Member& member) const
{
    return { { "uid", member.uid }, { "3", member.nickname }, { "2", member.sex },
        { "6", MemberProfile::ageOf(member, m_context.now()) }, { "104", member.degree }, { "114", member.income },
        { "112", member.height }, { "221", m_context.avatarUrl(member) }, { "100", member.province },
        { "101", member.city }, { "105", member.marriage } };
}

void MeetHandlers::listMeet(Exchange& exchange, std::int64_t uid)
{
    auto page = exchange.integer("page", 0);
    auto size = exchange.integer("pagenum", 0);
    if (page < 1 || size < 1 || size > MAX_PAGE_SIZE)
        return exchange.replyJson(meetRefusal("page from 1, pagenum from 1 to 50"));
    std::vector<std::int64_t> met;
    {
        std::lock_guard lock(m_mutex);
        // Copied in reverse under the lock, so the paging below works on a snapshot with the
        // latest meet first. A member without meets gets an empty list here, which is answered as
        // finished.
        met.assign(m_met[uid].rbegin(), m_met[uid].rend());
    }
    kit::Value entries = kit::Value::array();
    // Page 3 with a size of 20 starts at index 40; with 45 met it covers 40 to 44, and 60 >= 45
    // marks it as the last.
    auto first = size_t((page - 1) * size);
    for (size_t i = first; i < met.size() && i < first + size_t(size); ++i) {
        // A member no longer found is left out but still uses up a position, so a page can be
        // shorter than its size without being the last.
        if (auto member = m_context.members.find(met[i]))
            entries.push_back(listEntry(*member));
    }
    bool finished = first + size_t(size) >= met.size();
    exchange.replyJson({ { "retcode", 1 }, { "datafinish", finished ? 1 : 0 }, { "uids", entries } });
}

void MeetHandlers::heartMeet(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    if (exchange.value("fun") != "getuidlist")
        return exchange.replyJson(meetRefusal("unknown fun"));
    size_t turn;
    {
        std::lock_guard lock(m_mutex);
        // This counter is separate from findMeet's, so neither kind of request moves the other
        // along.
        turn = m_togetherTurns[*uid]++ * TOGETHER_SIZE;
    }
    kit::Value found = kit::Value::array();
    for (auto other : othersFor(*uid, turn, true)) {
        auto member = m_context.members.find(other);
        if (!member || found.size() >= TOGETHER_SIZE)
            continue;
        // Tested before the entry is added: 3 / 2 is 1, so the second entry is marked, and a lone
        // entry stays unmarked.
        bool special = found.size() == TOGETHER_SIZE / 2;
        found.push_back({ { "uid", other }, { "2", member->sex }, { "3", member->nickname },
            { "221", m_context.avatarUrl(*member) }, { "special", special ? 1 : 0 },
            { "6", std::to_string(MemberProfile::ageOf(*member, m_context.now())) },
            { "112", std::to_string(member->height) } });
    }
    if (found.empty())
        return exchange.replyJson(meetRefusal("nobody to pair with"));
    exchange.replyJson({ { "retcode", 1 }, { "uids", found } });
}

} // namespace devservice
