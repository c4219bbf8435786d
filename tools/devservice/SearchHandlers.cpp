/*
 * Answers member searches, keyword suggestions and the hot keyword list. The three member searches
 * each translate their request into a `Filter`, pass it to `membersMatching`, cut one page out of
 * the full result and shape each member with `conditionNode` or `keywordNode`. Nothing is
 * remembered between pages: each request searches again, so paging relies on the result order
 * being repeatable. Suggestions and hot keywords draw on the fixed tables below, the suggestions
 * on nicknames too.
 */
#include "tools/devservice/SearchHandlers.h"

#include "tools/devservice/GeoPlaces.h"
#include "tools/devservice/MemberProfile.h"
#include "tools/devservice/TokenGate.h"

#include "kit/foundation/Text.h"

#include <algorithm>
#include <cmath>

namespace devservice {

namespace {

constexpr int NEARBY_STATUS = 99;

// A field of one of the client's JSON texts, written as a number or as a text ("18").
std::string jsonField(const kit::Value& json, const char* key)
{
    const kit::Value* value = kit::findValue(json, key);
    return value ? kit::stringValue(*value).value_or("") : "";
}

int jsonInt(const kit::Value& json, const char* key) { return kit::intValueOfText(jsonField(json, key)); }

// Text that does not parse, or parses to something other than an object, becomes an empty object.
// Callers can then look keys up without further tests, and an absent condition simply filters
// nothing.
kit::Value parsedObject(const std::string& text)
{
    auto parsed = kit::parseJson(text);
    return parsed && parsed->is_object() ? *parsed : kit::Value::object();
}

struct HotKeyword {
    const char* rid;
    const char* name;
    bool jump;
};

// More than the eight the tab shows; the jump ones open the typed searches.
constexpr HotKeyword kHotKeywords[] = {
    { "30", "Featured", true },
    { "31", "Nearby", true },
    { "29", "For you", true },
    { "12", "Travel", false },
    { "13", "Music", false },
    { "14", "Cooking", false },
    { "15", "Photos", false },
    { "16", "Hiking", false },
    { "17", "Reading", false },
};

// Further things members like to search for, besides the hot keywords and nicknames.
constexpr const char* kSuggestionTopics[] = { "Travel buddy", "Music festivals", "Cooking together", "Movie nights",
    "Hiking trails", "Coffee lovers", "Photography walks", "Reading club", "Yoga", "Dancing" };

// Both bounds are inclusive and a bound of 0 is open: with 18 and 0, 17 fails and any age from 18
// up passes.
bool inRange(int value, int low, int high) { return (low == 0 || value >= low) && (high == 0 || value <= high); }

} // namespace

// What one search asks for. Each handler sets only the fields its request offers; the defaults of
// the others let every member through.
struct SearchHandlers::Filter {
    std::int64_t searcher = 0;
    std::string sex;      // "m", "f" or any.
    std::string province; // Any when empty or "0".
    int minAge = 0;
    int maxAge = 0;
    int minHeight = 0;
    int maxHeight = 0;
    std::string keyword;  // Lower case; any when empty.
    std::optional<std::pair<double, double>> from; // Longitude, latitude: order by distance.
};

// The routes capture `this`, so this object must outlive the server's use of them.
void SearchHandlers::install(HostServer& geo)
{
    geo.route("/geo/geoSearchMain.php", [this](Exchange& exchange) { conditionSearch(exchange, "code"); });
    geo.route("/geo/geoSearchMainNew.php", [this](Exchange& exchange) { conditionSearch(exchange, "retcode"); });
    geo.route("/geo/geoSearchDefaultCondition.php", [this](Exchange& exchange) { nearbySearch(exchange); });
    geo.route("/geo/impressionSearch.php", [this](Exchange& exchange) { impressionSearch(exchange); });
    geo.route("/geo/impressionSearchNew.php", [this](Exchange& exchange) { hotKeywords(exchange); });
}

double SearchHandlers::demoDistance(std::int64_t uid) { return 0.4 + double((uid * 37) % 190) / 10; }

void SearchHandlers::conditionSearch(Exchange& exchange, const char* resultKey)
{
    auto condition = parsedObject(exchange.value("condition"));
    auto status = parsedObject(exchange.value("status"));
    auto user = parsedObject(exchange.value("user"));
    auto loc = parsedObject(exchange.value("loc"));
    int page = static_cast<int>(exchange.integer("p", 1));
    // Without this test page 0 would wrap round to a huge index below and answer an empty page
    // instead of an error.
    if (page < 1)
        return exchange.replyJson({ { resultKey, BAD_REQUEST }, { "msg", "pages start at 1" } });
    Filter filter;
    filter.searcher = jsonInt(user, "uid");
    filter.sex = jsonField(condition, "sex");
    filter.province = jsonField(condition, "work_location");
    filter.minAge = jsonInt(condition, "min_age");
    filter.maxAge = jsonInt(condition, "max_age");
    filter.minHeight = jsonInt(condition, "min_height");
    filter.maxHeight = jsonInt(condition, "max_height");
    // Distance order needs the status and both coordinates. Otherwise `from` stays unset, and the
    // results keep the order of the uid list and carry demo distances.
    if (jsonInt(status, "t") == NEARBY_STATUS && loc.contains("lng") && loc.contains("lat"))
        filter.from = std::pair(kit::doubleValueOfText(jsonField(loc, "lng")), kit::doubleValueOfText(jsonField(loc, "lat")));
    auto found = membersMatching(filter);
    kit::Value node = kit::Value::array();
    // With 13 matches, page 2 starts at index 10 and lists 3. `num` is the count on this page, not
    // the total, and a page past the end is empty rather than an error.
    for (size_t index = size_t(page - 1) * PAGE_SIZE; index < found.size() && node.size() < PAGE_SIZE; ++index)
        node.push_back(conditionNode(found[index]));
    exchange.replyJson({ { resultKey, 0 }, { "num", node.size() }, { "node", node } });
}

void SearchHandlers::nearbySearch(Exchange& exchange)
{
    auto uid = TokenGate::admit(m_context, exchange);
    if (!uid)
        return;
    auto loc = parsedObject(exchange.value("loc"));
    int page = static_cast<int>(exchange.integer("p", 1));
    // A `loc` that could not be parsed is an empty object by now, so it is refused here too.
    if (page < 1 || !loc.contains("lng") || !loc.contains("lat"))
        return exchange.replyJson({ { "code", BAD_REQUEST }, { "msg", "a page from 1 and a loc are needed" } });
    Filter filter;
    filter.searcher = *uid;
    filter.from =
        std::pair(kit::doubleValueOfText(jsonField(loc, "lng")), kit::doubleValueOfText(jsonField(loc, "lat")));
    auto found = membersMatching(filter);
    kit::Value node = kit::Value::object();
    int listed = 0;
    // `node` is keyed by uid here instead of being a list, and `listed` keeps the count for the
    // page limit and `num`.
    for (size_t index = size_t(page - 1) * PAGE_SIZE; index < found.size() && listed < PAGE_SIZE; ++index, ++listed)
        node[std::to_string(found[index].member.uid)] = conditionNode(found[index]);
    exchange.replyJson({ { "code", 0 }, { "num", listed }, { "node", node } });
}

void SearchHandlers::impressionSearch(Exchange& exchange)
{
    if (exchange.value("fun") == "keywordlenovo")
        return keywordSuggestions(exchange);
    if (exchange.value("fun") != "keywordsearch")
        return exchange.replyJson({ { "code", BAD_REQUEST }, { "msg", "unknown fun" } });
    int page = static_cast<int>(exchange.integer("page", 1));
    // Clamped before narrowing to int, so a huge `pagenum` ends as 50 rather than as a cut-off
    // number; 0 or less becomes 1.
    int pageSize = static_cast<int>(std::clamp<std::int64_t>(exchange.integer("pagenum", PAGE_SIZE), 1, 50));
    Filter filter;
    filter.searcher = exchange.integer("uid", 0);
    filter.keyword = kit::text::toLowerAscii(kit::text::trim(exchange.value("keyword")));
    kit::Value data = kit::Value::array();
    // An empty keyword in the filter would match everyone, so a blank search is answered with an
    // empty list here. A page below 1 gets the same empty list, not an error code.
    if (page >= 1 && !filter.keyword.empty()) {
        auto found = membersMatching(filter);
        for (size_t index = size_t(page - 1) * size_t(pageSize); index < found.size() && data.size() < size_t(pageSize); ++index)
            data.push_back(keywordNode(found[index].member));
    }
    // The keyword goes back exactly as sent, not in the trimmed, lower-case form used for
    // matching.
    exchange.replyJson({ { "data", data }, { "return_keyword", exchange.value("keyword") } });
}

void SearchHandlers::keywordSuggestions(Exchange& exchange)
{
    auto typed = kit::text::toLowerAscii(kit::text::trim(exchange.value("keyword")));
    // The order of collection is the order of preference, because the loop below stops at
    // `SUGGESTION_COUNT`: hot keywords, then topics, then nicknames. Typing "ph" offers "Photos",
    // then "Photography walks", then matching nicknames.
    std::vector<std::string> candidates;
    for (const auto& keyword : kHotKeywords) {
        // Jump entries open a typed search, so their names are no use as text to search for.
        if (!keyword.jump)
            candidates.emplace_back(keyword.name);
    }
    for (const auto* topic : kSuggestionTopics)
        candidates.emplace_back(topic);
    for (auto uid : allMemberIds()) {
        if (auto member = m_context.members.find(uid))
            candidates.push_back(member->nickname);
    }
    kit::Value data = kit::Value::array();
    for (const auto& candidate : candidates) {
        if (data.size() >= SUGGESTION_COUNT)
            break;
        // Members can share a nickname or use a topic as one; each text is offered once. The
        // comparison is exact, so spellings that differ in case both stay.
        bool known = std::find(data.begin(), data.end(), kit::Value(candidate)) != data.end();
        // The test of `typed` is needed because an empty text is found in every candidate.
        if (!typed.empty() && !known && kit::text::toLowerAscii(candidate).find(typed) != std::string::npos)
            data.push_back(candidate);
    }
    exchange.replyJson({ { "data", data } });
}

// Names follow the order of `kHotKeywords`, one for each entry, such as "keyword-30.png" for rid
// 30. `hotKeywords` pairs the two by index, so leaving an entry out here would shift the pictures.
std::vector<std::string> SearchHandlers::keywordPictureNames()
{
    std::vector<std::string> names;
    for (const auto& keyword : kHotKeywords)
        names.push_back("keyword-" + std::string(keyword.rid) + ".png");
    return names;
}

void SearchHandlers::hotKeywords(Exchange& exchange)
{
    if (exchange.value("fun") != "listkeyword")
        return exchange.replyJson({ { "retcode", BAD_REQUEST }, { "msg", "unknown fun" } });
    kit::Value data = kit::Value::array();
    auto pictures = keywordPictureNames();
    for (size_t index = 0; index < std::size(kHotKeywords); ++index) {
        const auto& keyword = kHotKeywords[index];
        data.push_back({ { "rid", keyword.rid }, { "name", keyword.name },
            { "pic", m_context.fileUrl("keyword", pictures[index]) }, { "jump", keyword.jump } });
    }
    // Success is `retcode` 1 here, while `conditionSearch` reports success as 0 even under the
    // same key.
    exchange.replyJson({ { "retcode", 1 }, { "data", data } });
}

// Scans all members and keeps those that pass every condition set in the filter. The keyword must
// arrive in lower case, since only the member's text is lowered here.
std::vector<SearchHandlers::Found> SearchHandlers::membersMatching(const Filter& filter)
{
    std::vector<Found> found;
    for (auto uid : allMemberIds()) {
        // The searcher is treated like a uid without a member, so one test below drops both.
        auto member = uid == filter.searcher ? std::nullopt : m_context.members.find(uid);
        if (!member || (!filter.sex.empty() && filter.sex != "0" && member->sex != filter.sex))
            continue;
        if (!filter.province.empty() && filter.province != "0" && member->province != filter.province)
            continue;
        if (!inRange(MemberProfile::ageOf(*member, m_context.now()), filter.minAge, filter.maxAge)
            || !inRange(member->height, filter.minHeight, filter.maxHeight))
            continue;
        // The line break keeps a keyword from matching across the seam: nickname "Li" and note
        // "Nature" must not answer to "lin".
        auto text = kit::text::toLowerAscii(member->nickname + "\n" + member->note);
        if (!filter.keyword.empty() && text.find(filter.keyword) == std::string::npos)
            continue;
        // The database is asked only when there is a point to measure from, and only for members
        // that passed the filters. A member without a stored place gets the demo distance and is
        // sorted among the measured ones.
        auto place = filter.from ? storedPlace(uid) : std::nullopt;
        double distance = place ? kilometresBetween(*filter.from, *place) : demoDistance(uid);
        found.push_back({ std::move(*member), distance });
    }
    // The stable sort leaves members at equal distance in uid list order, so repeated searches
    // agree and the pages neither repeat nor skip anyone while the data is unchanged.
    if (filter.from)
        std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.distance < b.distance; });
    return found;
}

std::vector<std::int64_t> SearchHandlers::allMemberIds()
{
    return m_context.members.uids();
}

std::optional<std::pair<double, double>> SearchHandlers::storedPlace(std::int64_t uid)
{
    // Taken before the statement is prepared and, being declared first, released only after the
    // statement is destroyed. `membersMatching` calls this once per member, so the lock is not
    // held over the whole scan.
    auto lock = m_database.lock();
    auto statement = m_database.prepare("SELECT longitude, latitude FROM members WHERE uid = ?1");
    statement.bindInt(1, uid);
    // No row, or either coordinate null, counts as no place. The pair is longitude first, the same
    // order as `Filter::from`.
    if (!statement.step() || statement.isNull(0) || statement.isNull(1))
        return std::nullopt;
    return std::pair(statement.real(0), statement.real(1));
}

kit::Value SearchHandlers::conditionNode(const Found& found) const
{
    const Member& member = found.member;
    // Key "6" holds the age in years here, but the birth year in `keywordNode`. `dis` is rounded
    // to one decimal: 3.14 becomes 31.4, then 31, then 3.1.
    return { { "uid", member.uid }, { "3", member.nickname }, { "2", member.sex },
        { "6", MemberProfile::ageOf(member, m_context.now()) }, { "104", member.degree }, { "114", member.income },
        { "112", member.height }, { "221", m_context.avatarUrl(member) }, { "100", member.province },
        { "101", member.city }, { "105", member.marriage }, { "dis", std::round(found.distance * 10) / 10 },
        { "dir", "" }, { "service", kit::Value::array() } };
}

kit::Value SearchHandlers::keywordNode(const Member& member) const
{
    // Key "6" is the birth year as text, with the birthday beside it under "5", and there is no
    // `dis`: the distance found by the search is dropped.
    return { { "uid", member.uid }, { "3", member.nickname }, { "2", member.sex }, { "6", std::to_string(member.birthYear) },
        { "5", member.birthday }, { "104", member.degree }, { "114", member.income }, { "221", m_context.avatarUrl(member) },
        { "100", member.province }, { "101", member.city }, { "105", member.marriage }, { "112", member.height } };
}

} // namespace devservice
