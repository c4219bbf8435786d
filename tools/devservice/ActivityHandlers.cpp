/*
 * Answers a page of a made-up activity feed about the members the viewer follows. dynamicInfo
 * works out which positions of the feed the page covers and passes each one to activity, which
 * picks the kind of entry and fills it in for that member. The feed itself is not stored: a
 * position fixes the member and the kind as long as the followed list stays the same, while the
 * time is counted back from now.
 */
#include "tools/devservice/ActivityHandlers.h"

#include "tools/devservice/AlbumHandlers.h"
#include "tools/devservice/Member.h"
#include "tools/devservice/TokenGate.h"

#include "kit/foundation/Date.h"
#include "kit/foundation/DateFormatter.h"

#include <algorithm>

namespace devservice {

namespace {

constexpr int KINDS = 13;
constexpr std::int64_t DAY_SECONDS = 24 * 3600;

kit::Value feature(const char* type, const char* name)
{
    return { { "type", type }, { "desc", name } };
}

// Distances up to 2000 m give the near form with the text as dis_desc; longer ones give an arrival
// with the place. The sublocation is the city without its first two characters, so 1101 becomes
// 01, and a city of two characters or fewer gives an empty one.
kit::Value placeChange(double metres, const std::string& text, const Member& member)
{
    kit::Value intro { { "dis", metres } };
    if (metres <= 2000)
        intro["dis_desc"] = text;
    else {
        intro["arrive"] = text;
        intro["location"] = member.province;
        intro["sublocation"] = member.city.size() > 2 ? member.city.substr(2) : "";
    }
    return { { "type", "906" }, { "intro", intro } };
}

} // namespace

void ActivityHandlers::install(HostServer& geo)
{
    geo.routeAction("/app.php", "attentionNew", [this](Exchange& exchange) { dynamicInfo(exchange); });
}

void ActivityHandlers::dynamicInfo(Exchange& exchange)
{
    auto viewer = TokenGate::admit(m_context, exchange);
    if (!viewer)
        return;
    if (exchange.value("fun") != "dynamicinfo")
        return exchange.replyJson({ { "retcode", 0 }, { "msg", "unknown fun" } });
    auto followed = m_relations.members(RelationStore::Kind::Follows, *viewer);
    // Dropping uids that have no member keeps the lookup below from coming back empty before it is
    // dereferenced, and keeps total in step with the entries really built.
    std::erase_if(followed, [this](std::int64_t uid) { return !m_context.members.find(uid); });
    auto total = std::int64_t(followed.size()) * ROUNDS;
    auto pageSize = std::clamp<std::int64_t>(exchange.integer("page_size", 13), 1, 100);
    auto page = std::max<std::int64_t>(exchange.integer("p", 1), 1);
    kit::Value dynamic = kit::Value::array();
    auto now = m_context.now();
    // With 5 followed members total is 10; page 3 of size 4 covers positions 8 and 9, and
    // next_flag is 0 since 12 is not below 10. Position 8 falls on the fourth member, as 8 % 5 =
    // 3. With nobody followed total is 0, so the modulo by the list size is not reached.
    for (auto index = (page - 1) * pageSize; index < page * pageSize && index < total; ++index) {
        auto member = m_context.members.find(followed[size_t(index) % followed.size()]);
        dynamic.push_back(activity(*member, int(index), now - index * STEP_SECONDS));
    }
    exchange.replyJson({ { "retcode", 1 }, { "next_flag", page * pageSize < total ? 1 : 0 }, { "dynamic", dynamic } });
}

kit::Value ActivityHandlers::activity(const Member& member, int index, std::int64_t when)
{
    kit::Value item;
    switch (index % KINDS) {
    case 0:
        item = { { "type", "503" }, { "photourl", photos(member) } };
        break;
    case 1:
        item = placeChange(320, "is 320 m away from you now", member);
        break;
    case 2:
        item = { { "type", "101" }, { "desc", "the profile" },
            { "intro",
                { { "6", std::to_string(member.birthYear) }, { "5", member.birthday }, { "104", member.degree },
                    { "105", member.marriage } } } };
        break;
    case 3:
        item = { { "type", "504" }, { "avatar", m_context.avatarUrl(member) } };
        break;
    case 4:
        item = feature("901", "Intimate friends");
        break;
    case 5:
        // Position 5 gives day 1 and position 18, the next of this kind, day 2.
        item = { { "type", "801" }, { "day", std::to_string(index % 4) } };
        break;
    case 6:
        item = { { "type", "701" }, { "subID", 40 }, { "desc", "Diamond membership" } };
        break;
    case 7:
        item = placeChange(12800, "has just arrived in ", member);
        break;
    case 8:
        item = { { "type", "905" }, { "last_login", "signed in again after a week away" } };
        break;
    case 9:
        item = { { "type", "401" }, { "desc", "the partner wanted" },
            { "intro", { { "127", "25" }, { "128", "33" }, { "133", "30" }, { "134", "1" } } },
            { "detail", "Looking for someone who loves travelling." } };
        break;
    case 10:
        item = feature("902", "Shake");
        break;
    case 11:
        item = { { "type", "105" }, { "desc", "the places" },
            { "intro", { { "185", member.province }, { "186", member.city }, { "102", member.city } } } };
        break;
    default:
        item = { { "type", "701" }, { "subID", 38 }, { "desc", "Read all mail" } };
        break;
    }
    // The common fields follow the switch because each case assigns a whole new item and would
    // drop keys set earlier.
    item["uid"] = member.uid;
    item["nick"] = member.nickname;
    item["sex"] = member.sex;
    item["avatar"] = m_context.avatarUrl(member);
    item["ctime"] = timeText(when);
    return item;
}

kit::Value ActivityHandlers::photos(const Member& member)
{
    AlbumHandlers::seedDemoAlbum(m_context, m_albums, member.uid);
    kit::Value urls = kit::Value::array();
    for (const auto& entry : m_albums.list(member.uid, m_context.now())) {
        if (!entry.pending)
            urls.push_back(
                { { "url", m_context.fileUrl(AlbumStore::folderOf(member.uid), AlbumStore::listedName(entry.pid)) } });
    }
    return urls;
}

// The service writes recent times as the words for today and yesterday followed by the time.
std::string ActivityHandlers::timeText(std::int64_t when) const
{
    kit::DateFormatter day("yyyy-MM-dd");
    auto whenDay = day.stringFromDate(kit::Date(double(when)));
    auto time = kit::DateFormatter("HH:mm:ss").stringFromDate(kit::Date(double(when)));
    // Days are compared as formatted text, so today means the same calendar day, not the last 24
    // hours. At 10:00 the entry three steps back, 9 h 51 min, is at 00:09 today; four steps, 13 h
    // 8 min, reach 20:52 yesterday.
    if (whenDay == day.stringFromDate(kit::Date(double(m_context.now()))))
        return "今天" + time;
    if (whenDay == day.stringFromDate(kit::Date(double(m_context.now() - DAY_SECONDS))))
        return "昨天" + time;
    return whenDay + " " + time;
}

} // namespace devservice
