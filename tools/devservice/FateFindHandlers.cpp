/*
 * Answers the daily partner search and the list of today's matches from the stored members.
 * Requests pass the token gate first, and the uid it returns selects the caller's data. Two maps
 * hold the state: each member's fates of the last seven days, and the day of the last search.
 * Searching, listing and discarding all reach the fates through weekOf(), which fills in starting
 * entries and drops old ones, while today's matches leave that state alone.
 */
#include "tools/devservice/FateFindHandlers.h"

#include "tools/devservice/MemberProfile.h"
#include "tools/devservice/MemberStore.h"
#include "tools/devservice/TokenGate.h"

#include <algorithm>

namespace devservice {

namespace {

constexpr std::int64_t kDay = 24 * 3600;
const std::vector<int> kRecordCodes { 2, 3, 5, 100, 101, 104, 105, 112, 114, 206, 221 };

} // namespace

void FateFindHandlers::install(HostServer& api)
{
    // The routes capture `this`, so this object has to live as long as the server can call them.
    api.routeAction("/app.php", "fateFindBack", [this](Exchange& exchange) { fateFindBack(exchange); });
    api.route("/match/match_today.php", [this](Exchange& exchange) { todayMatches(exchange); });
}

void FateFindHandlers::fateFindBack(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    const auto fun = exchange.value("fun");
    if (fun == "findfate")
        return findFate(exchange, *uid);
    if (fun == "listfate")
        return listFate(exchange, *uid);
    if (fun == "discardfate")
        return discardFate(exchange, *uid);
    exchange.replyJson({ { "retcode", -100 }, { "msg", "unknown fun" } });
}

// Members of the other sex with a photo, by id.
std::vector<std::int64_t> FateFindHandlers::partnersOf(std::int64_t uid)
{
    // If the caller has no member record, the test on sex is skipped and any other member with a
    // photo qualifies.
    auto me = m_context.members.find(uid);
    std::vector<std::int64_t> partners;
    for (auto other : m_context.members.uids()) {
        auto member = m_context.members.find(other);
        if (other != uid && member && !member->avatarFile.empty() && (!me || member->sex != me->sex))
            partners.push_back(other);
    }
    return partners;
}

// The first call for a member creates the entry and seeds it; later calls just drop what is too
// old. A week that has been emptied by age or discarding therefore stays empty until a search adds
// to it.
std::vector<FateFindHandlers::Fate>& FateFindHandlers::weekOf(std::int64_t uid)
{
    auto [entry, added] = m_weeks.try_emplace(uid);
    if (added) {
        const auto partners = partnersOf(uid);
        const std::int64_t now = m_context.now();
        // Takes up to two partners from the end of the list. With partners 3, 5 and 8, member 8 is
        // dated one day and three hours ago and member 5 two days and three hours ago. The test
        // against size() also keeps the index from going below zero.
        for (size_t i = 0; i < partners.size() && i < 2; ++i)
            entry->second.push_back({ partners[partners.size() - 1 - i], now - std::int64_t(i + 1) * kDay - 3 * 3600 });
    }
    // Only this week's stay: fates of seven days and more ago have gone.
    std::erase_if(entry->second, [now = m_context.now()](const Fate& fate) { return fate.palTime <= now - 7 * kDay; });
    return entry->second;
}

// An unknown uid gives an empty object, so callers can add fields to the result without checking
// it.
kit::Value FateFindHandlers::record(std::int64_t uid)
{
    auto member = m_context.members.find(uid);
    if (!member)
        return kit::Value::object();
    MemberProfile::Viewer viewer { false, m_context.now(), m_context.avatarUrl(*member) };
    auto profile = MemberProfile::userInfo(*member, kRecordCodes, viewer);
    // The age is worked out for the current time and set separately, since 6 is not among
    // kRecordCodes.
    profile["6"] = MemberProfile::ageOf(*member, m_context.now());
    return profile;
}

void FateFindHandlers::findFate(Exchange& exchange, std::int64_t uid)
{
    const std::int64_t now = m_context.now();
    // This is a day number, not a span since the last search: 86399 falls in day 0 and 86400 in
    // day 1, so two searches a second apart can both be allowed.
    const std::int64_t today = now / kDay;
    if (auto last = m_lastSearchDay.find(uid); last != m_lastSearchDay.end() && last->second == today)
        return exchange.replyJson({ { "retcode", ALREADY_USED }, { "msg", "today's search is used" } });
    // Noted before partners are looked for, so a search that finds nobody uses up the day too.
    m_lastSearchDay[uid] = today;
    const auto partners = partnersOf(uid);
    if (partners.empty())
        return exchange.replyJson({ { "retcode", NOBODY } });
    // Seeding happens before the loop, so on a first search the seeded partners already count as
    // known: of 3, 5 and 8, the search finds 3.
    auto& week = weekOf(uid);
    // The first partner not in the week wins and is added to it. One that was discarded or has
    // aged out can be found again.
    for (auto partner : partners) {
        const bool known =
            std::any_of(week.begin(), week.end(), [partner](const Fate& fate) { return fate.uid == partner; });
        if (known)
            continue;
        week.push_back({ partner, now });
        return exchange.replyJson({ { "retcode", 1 }, { "uid", partner }, { "pal_time", now }, { "datasrc", "search" },
            { "person_info", record(partner) } });
    }
    // Reached when all partners are already in the week. The day number picks one in rotation: day
    // 20000 with three partners gives index 2. The check for an empty list above keeps this from
    // dividing by zero. The pick is not added to the week, so the reply has no pal_time.
    const auto recommended = partners[size_t(today) % partners.size()];
    exchange.replyJson(
        { { "seven", 1 }, { "retcode", 1 }, { "uid", recommended }, { "person_info", record(recommended) } });
}

void FateFindHandlers::listFate(Exchange& exchange, std::int64_t uid)
{
    const auto& week = weekOf(uid);
    if (week.empty())
        return exchange.replyJson({ { "retcode", NOBODY } });
    kit::Value uids = kit::Value::object();
    for (const auto& fate : week) {
        auto entry = record(fate.uid);
        entry["pal_time"] = fate.palTime;
        // Keyed by uid, so a member could appear just once; findFate() keeps to that by skipping
        // partners already in the week.
        uids[std::to_string(fate.uid)] = entry;
    }
    exchange.replyJson({ { "retcode", 1 }, { "uids", uids } });
}

void FateFindHandlers::discardFate(Exchange& exchange, std::int64_t uid)
{
    // A missing or malformed id becomes 0. The reply is a success whether or not an entry was
    // removed.
    const auto discarded = exchange.integer("discarduid", 0);
    std::erase_if(weekOf(uid), [discarded](const Fate& fate) { return fate.uid == discarded; });
    exchange.replyJson({ { "retcode", 1 } });
}

void FateFindHandlers::todayMatches(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    // Clamped before the conversion to an unsigned type, where -1 would turn into a huge count: -1
    // gives 0, 500 gives 100 and text that is no number gives 40.
    const auto wanted = size_t(std::clamp<std::int64_t>(exchange.integer("num", 40), 0, 100));
    kit::Value users = kit::Value::object();
    const auto partners = partnersOf(*uid);
    for (size_t i = 0; i < partners.size() && i < wanted; ++i)
        users[std::to_string(partners[i])] = record(partners[i]);
    exchange.replyJson({ { "retcode", 1 }, { "userinfo", users } });
}

} // namespace devservice
