#pragma once

// The member searches, all on the second API host; the caller chooses the catalog.
//
//   types 0-3  POST /geo/geoSearchMain.php (type 3: /geo/geoSearchMainNew.php with batch=1), one
//              multipart part per entry: user, status, condition, loc, clientid=11, p (page),
//              changearray=1
//   type 4     GET /geo/impressionSearch.php  fun=keywordsearch, uid, rid (the hot word's id),
//              token, page, pagenum=10, keyword, clientid, deviceid
//   type 5     the same with rid=99 (free text)
//   hot words  GET /geo/impressionSearchNew.php  fun=listkeyword, uid, token, clientid=11
//   suggestions GET /geo/impressionSearch.php fun=keywordlenovo, keyword (as typed), uid, token,
//              clientid, deviceid
//   nearby     GET /geo/geoSearchDefaultCondition.php  uid, token, p (page), loc
//   group greeting  GET /msg/dosend_more.php on the API host: from, to ({0:'101',1:'202'}), token,
//              clientid=11, src=1 (src=3 from the member map)
//   map area   GET /geo/geoSearchRectangle.php  uid, token, topRight and bottomLeft ({"lng":..,"lat":..}),
//              p=1
//
// `user`, `status` and `loc` are small JSON texts built here; `condition` is SearchConditionText's.
// Keywords and the service's ids go into the parameter texts escaped as values.

#include "kit/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

class THttpAsyncAction;
class THttpAsyncActionDelegate;

// The search types a screen sets on its model.
namespace SearchType {
constexpr int Condition = 0;
constexpr int Main = 1;      // The main search of kind 1.
constexpr int Nearby = 2;    // Needs a known location.
constexpr int Combined = 3;  // Signed-in members only.
constexpr int HotWord = 4;
constexpr int Text = 5;
} // namespace SearchType

// Who searches and from where, read once from the shared state and the user defaults.
struct SearchRequester {
    uint32_t uid = 0; // 0 for a visitor.
    std::string sex;  // "m", "f" or empty.
    kit::Value infoDic = kit::Value::object(); // The member's own profile fields, match settings among them.
    std::string token;
    std::string deviceId;
    uint32_t clientID = 11;
    bool locationed = false;
    double longitude = 0;
    double latitude = 0;
    std::string province = "0"; // The device's place, as the assistant last stored it.
    std::string city = "0";

    static SearchRequester current();
};

// The texts every page of one condition search carries.
struct SearchParts {
    std::string user;
    std::string status;
    std::string condition;
    std::string loc;
};

struct SearchRequest {
    std::string url;
    std::string httpMethod;
    std::optional<std::string> parameters; // Parameter text mode.
    kit::Value dicParameters;              // Dictionary mode when not null.
    uint32_t catalog = 0;

    std::shared_ptr<THttpAsyncAction> action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const;
};

class SearchRequests {
public:
    // The catalogs of the screens that own a search model.
    static constexpr uint32_t CATALOG_SEARCH_TAB = 1;
    static constexpr uint32_t CATALOG_RESULT_BY_TYPE = 100;
    static constexpr uint32_t CATALOG_RESULT_HOT_WORD = 101;
    static constexpr uint32_t CATALOG_RESULT_TEXT = 102;
    static constexpr uint32_t CATALOG_HOT_KEYWORDS = 101;
    static constexpr uint32_t CATALOG_SUGGESTIONS = 100;
    static constexpr uint32_t CATALOG_GROUP_GREETING = 6;
    static constexpr int KEYWORD_PAGE_SIZE = 10;
    // The member map's own catalogs.
    static constexpr uint32_t CATALOG_MAP_AREA = 1;
    static constexpr uint32_t CATALOG_MAP_GROUP_GREETING = 2;

    // {"lng":..,"lat":..} with six decimals, or the empty text without a fix.
    static std::string searchLoc(const SearchRequester& requester);
    // {"uid":0,"sex":0} for a visitor, else {"uid":N,"sex":"m"}.
    static std::string searchUser(const SearchRequester& requester);
    // The status text of a condition type (0 to 3); none for the keyword types.
    static std::optional<std::string> searchStatus(int searchType);

    static SearchRequest conditionSearch(int searchType, const SearchParts& parts, int page, uint32_t catalog);
    static SearchRequest hotWordSearch(const SearchRequester& requester, std::string_view hotWordId,
        std::string_view keyword, int page, uint32_t catalog);
    // The hot keywords of the search tab's head (catalog 101).
    static SearchRequest hotKeywords(const SearchRequester& requester);
    static SearchRequest textSearch(const SearchRequester& requester, std::string_view keyword, int page, uint32_t catalog);
    // Keywords the service suggests for the text typed so far (catalog 100).
    static SearchRequest keywordSuggestions(const SearchRequester& requester, std::string_view typed);
    // The members around `loc` (searchLoc's text) under the service's default condition.
    static SearchRequest nearbySearch(const SearchRequester& requester, std::string_view loc, int page,
        uint32_t catalog);
    // One greeting to each of `uids` (member ids as text), in list order (catalog 6).
    static SearchRequest groupGreeting(const SearchRequester& requester, const std::vector<std::string>& uids);
    // The same greeting sent from the member map (catalog 2).
    static SearchRequest mapGroupGreeting(const SearchRequester& requester, const std::vector<std::string>& uids);
    // The members inside the map area between the two corners, as degrees (catalog 1).
    static SearchRequest mapAreaSearch(const SearchRequester& requester, double topRightLatitude,
        double topRightLongitude, double bottomLeftLatitude, double bottomLeftLongitude);
    // {"lng":..,"lat":..} with six decimals.
    static std::string locText(double latitude, double longitude);
    // {0:'1001',1:'1002'}
    static std::string recipientList(const std::vector<std::string>& uids);
};

} // namespace zelmora
