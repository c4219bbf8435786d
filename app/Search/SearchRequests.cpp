/*
 * Builds the search and greeting requests as plain values; nothing is sent until
 * SearchRequest::action turns one into an HTTP action. SearchRequester::current takes a snapshot
 * of the member, the device and the stored place, and the builders work from that snapshot instead
 * of reading the shared state themselves. Condition searches carry their texts in a dictionary,
 * while the other requests carry one formatted parameter text. The catalog set here travels with
 * the action and is what a screen later uses to tell replies apart.
 */
#include "Search/SearchRequests.h"

#include "Common/ShareData.h"
#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Connect/THttpAsyncAction.h"
#include "Modal/ClientId.h"
#include "Search/SearchConditionText.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/UserDefaults.h"

namespace zelmora {

std::shared_ptr<THttpAsyncAction> SearchRequest::action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const
{
    // A dictionary wins over the parameter text, so a builder should fill only one of the two.
    // conditionSearch is the one that fills the dictionary.
    if (!dicParameters.is_null())
        return THttpAsyncAction::createWithDicParameters(url, httpMethod, dicParameters, catalog, std::move(delegate));
    return THttpAsyncAction::create(url, httpMethod, parameters, catalog, std::move(delegate));
}

namespace {

// Sent in place of a hot word's id, which lets free text share keywordSearch with the hot words.
constexpr const char* kFreeTextWordId = "99";
constexpr int kSearchGroupGreetingSource = 1;
constexpr int kMapGroupGreetingSource = 3;

std::string requestDefaultsCode(const kit::UserDefaults& defaults, std::string_view key)
{
    auto code = defaults.stringForKey(key);
    // A place that was never stored reads as "0", the same value a fresh SearchRequester starts
    // with.
    return code ? *code : "0";
}

// Serves both hot words and free text, which differ only in the word id and the catalog. The id
// arrives as text and is sent as a number. The client id is the device's own here, whereas the hot
// keyword list and the group greetings send the fixed kClientId.
SearchRequest keywordSearch(const SearchRequester& requester, std::string_view wordId, std::string_view keyword, int page,
    uint32_t catalog)
{
    SearchRequest request;
    request.url = ServiceHosts::api2Url("/geo/impressionSearch.php");
    request.httpMethod = "GET";
    // KEYWORD_PAGE_SIZE is also what the result screen compares a reply's length with to decide
    // whether another page may follow, so the size asked for and the size compared must stay the
    // same.
    request.parameters = formatParameters(
        "fun=keywordsearch&uid=%d&rid=%d&token=%@&page=%d&pagenum=%d&keyword=%@&clientid=%d&deviceid=%@", requester.uid,
        kit::intValueOfText(wordId), requester.token, page, SearchRequests::KEYWORD_PAGE_SIZE, keyword,
        requester.clientID, requester.deviceId);
    request.catalog = catalog;
    return request;
}

} // namespace

SearchRequester SearchRequester::current()
{
    const auto& share = ShareData::sharedInstance();
    const DeviceInfo& device = *share.deviceInfo();
    const auto& defaults = kit::UserDefaults::standard();
    SearchRequester requester;
    // Without a member the uid stays 0 and the sex empty, and searchUser turns that uid into the
    // visitor text.
    if (auto member = share.curUserInfo()) {
        requester.uid = member->uid;
        requester.sex = member->sex;
        requester.infoDic = member->infoDic;
    }
    requester.token = device.token;
    requester.deviceId = share.deviceID();
    requester.clientID = device.clientID;
    requester.locationed = device.locationed;
    requester.longitude = device.longitude;
    requester.latitude = device.latitude;
    requester.province = requestDefaultsCode(defaults, "Location");
    requester.city = requestDefaultsCode(defaults, "SubLocation");
    return requester;
}

std::string SearchRequests::searchLoc(const SearchRequester& requester)
{
    // Without a fix the text is empty rather than built from the default coordinates, since 0, 0
    // would be a real place.
    if (!requester.locationed)
        return {};
    return locText(requester.latitude, requester.longitude);
}

std::string SearchRequests::locText(double latitude, double longitude)
{
    // The longitude comes first in the text although the latitude is the first argument:
    // locText(31.2, 121.5) gives {"lng":121.500000,"lat":31.200000}.
    return kit::format(R"({"lng":%f,"lat":%f})", longitude, latitude);
}

std::string SearchRequests::searchUser(const SearchRequester& requester)
{
    // A visitor's sex is the bare number 0, while a member's is quoted text, so the two cases
    // cannot share one format.
    if (requester.uid == 0)
        return R"({"uid":0,"sex":0})";
    return kit::format(R"({"uid":%d,"sex":%@})", requester.uid, SearchConditionText::quoted(requester.sex));
}

std::optional<std::string> SearchRequests::searchStatus(int searchType)
{
    // The keyword types fall to the default and get no status, because their requests have no such
    // field.
    switch (searchType) {
    case SearchType::Condition:
    case SearchType::Combined:
        return R"({"t":0,"m":0})";
    case SearchType::Main:
        return R"({"t":1,"m":0})";
    case SearchType::Nearby:
        return R"({"t":99,"m":0})";
    default:
        return std::nullopt;
    }
}

SearchRequest SearchRequests::conditionSearch(int searchType, const SearchParts& parts, int page, uint32_t catalog)
{
    SearchRequest request;
    bool combined = searchType == SearchType::Combined;
    // Combined searches differ in path and in the extra batch entry below. Their reply differs
    // too: the result screen reads its code from "retcode" instead of "code".
    request.url = ServiceHosts::api2Url(combined ? "/geo/geoSearchMainNew.php" : "/geo/geoSearchMain.php");
    request.httpMethod = "POST";
    // The page number is the only entry that changes from one page to the next; the four texts in
    // parts must stay the same for the pages to belong to one search. Numbers are turned into text
    // so that each value is a string.
    request.dicParameters = { { "user", parts.user }, { "status", parts.status }, { "condition", parts.condition },
        { "loc", parts.loc }, { "clientid", std::to_string(kClientId) }, { "p", std::to_string(page) },
        { "changearray", "1" } };
    if (combined)
        request.dicParameters["batch"] = "1";
    request.catalog = catalog;
    return request;
}

SearchRequest SearchRequests::hotWordSearch(const SearchRequester& requester, std::string_view hotWordId,
    std::string_view keyword, int page, uint32_t catalog)
{
    return keywordSearch(requester, hotWordId, keyword, page, catalog);
}

SearchRequest SearchRequests::hotKeywords(const SearchRequester& requester)
{
    SearchRequest request;
    request.url = ServiceHosts::api2Url("/geo/impressionSearchNew.php");
    request.httpMethod = "GET";
    request.parameters =
        formatParameters("fun=listkeyword&uid=%d&token=%@&clientid=%d", requester.uid, requester.token, kClientId);
    // Catalog numbers repeat between screens: 101 is also CATALOG_RESULT_HOT_WORD, and the
    // suggestions' 100 is also CATALOG_RESULT_BY_TYPE. A screen that sent both requests of such a
    // pair could not tell their replies apart by number.
    request.catalog = CATALOG_HOT_KEYWORDS;
    return request;
}

SearchRequest SearchRequests::textSearch(const SearchRequester& requester, std::string_view keyword, int page,
    uint32_t catalog)
{
    return keywordSearch(requester, kFreeTextWordId, keyword, page, catalog);
}

SearchRequest SearchRequests::keywordSuggestions(const SearchRequester& requester, std::string_view typed)
{
    SearchRequest request;
    request.url = ServiceHosts::api2Url("/geo/impressionSearch.php");
    request.httpMethod = "GET";
    request.parameters = formatParameters("fun=keywordlenovo&keyword=%@&uid=%d&token=%@&clientid=%d&deviceid=%@", typed,
        requester.uid, requester.token, requester.clientID, requester.deviceId);
    request.catalog = CATALOG_SUGGESTIONS;
    return request;
}

SearchRequest SearchRequests::nearbySearch(const SearchRequester& requester, std::string_view loc, int page,
    uint32_t catalog)
{
    SearchRequest request;
    request.url = ServiceHosts::api2Url("/geo/geoSearchDefaultCondition.php");
    request.httpMethod = "GET";
    request.parameters = formatParameters("uid=%d&token=%@&p=%d&loc=%@", requester.uid, requester.token, page, loc);
    request.catalog = catalog;
    return request;
}

std::string SearchRequests::recipientList(const std::vector<std::string>& uids)
{
    std::string list = "{";
    // Each entry after the first brings its own leading comma: "101" and "202" give
    // {0:'101',1:'202'}, and an empty list gives {}.
    for (size_t index = 0; index < uids.size(); ++index)
        list += kit::format(index ? ",%d:'%@'" : "%d:'%@'", int(index), uids[index]);
    return list + "}";
}

namespace {

// Shared by the two group greetings. Each public method fixes its own source and catalog together,
// so a reply's catalog also tells where the greeting was sent from. Unlike the searches, this goes
// to the first API host.
SearchRequest groupGreetingFrom(const SearchRequester& requester, const std::vector<std::string>& uids, int source,
    uint32_t catalog)
{
    SearchRequest request;
    request.url = ServiceHosts::apiUrl("/msg/dosend_more.php");
    request.httpMethod = "GET";
    request.parameters = formatParameters("from=%d&to=%@&token=%@&clientid=%d&src=%d", requester.uid,
        SearchRequests::recipientList(uids), requester.token, kClientId, source);
    request.catalog = catalog;
    return request;
}

} // namespace

SearchRequest SearchRequests::groupGreeting(const SearchRequester& requester, const std::vector<std::string>& uids)
{
    return groupGreetingFrom(requester, uids, kSearchGroupGreetingSource, CATALOG_GROUP_GREETING);
}

SearchRequest SearchRequests::mapGroupGreeting(const SearchRequester& requester, const std::vector<std::string>& uids)
{
    return groupGreetingFrom(requester, uids, kMapGroupGreetingSource, CATALOG_MAP_GROUP_GREETING);
}

SearchRequest SearchRequests::mapAreaSearch(const SearchRequester& requester, double topRightLatitude,
    double topRightLongitude, double bottomLeftLatitude, double bottomLeftLongitude)
{
    SearchRequest request;
    request.url = ServiceHosts::api2Url("/geo/geoSearchRectangle.php");
    request.httpMethod = "GET";
    // Both corners are passed latitude first, as locText expects. The page is fixed at 1, so an
    // area is answered by a single request and has no further pages.
    request.parameters = formatParameters("uid=%d&token=%@&topRight=%@&bottomLeft=%@&p=1", requester.uid,
        requester.token, locText(topRightLatitude, topRightLongitude),
        locText(bottomLeftLatitude, bottomLeftLongitude));
    request.catalog = CATALOG_MAP_AREA;
    return request;
}

} // namespace zelmora
