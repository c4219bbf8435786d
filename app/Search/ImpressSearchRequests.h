#pragma once

// The members carrying one impression tag: GET /app.php on the API host, catalog 8, with
// action=impress&fun=list, lang, uid, token, impid, p (where the page starts: 0, then the "p" of
// the last reply with members), condition and count=13. The reply's "num" 0 says no more follow.
//
// The condition is a JSON object in a fixed layout, from the first source that applies:
//   the stored conditions  {"<key>":"<value>",...} for the stored codes 127, 128, 129, 130, 132
//                          and 100 in stored order, keys from the search reference list, quoted
//   the own wishes         {"min_age":..,"max_age":..,"min_height":..,"max_height":..,
//                          "marriage":..,"work_location":..} from fields 127..130, 132 and 136,
//                          unquoted ("0" when missing), for a signed-in member
//   the default by sex     {"work_location":<Location>,"min_age":22,"max_age":35} for women,
//                          {"work_location":<Location>,"min_age":18,"max_age":22} otherwise
// Every text goes in escaped for JSON first.

#include "Search/SearchRequests.h"

#include "kit/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelmora {

class UserInfo;

struct ImpressSearchReply {
    int retcode = 0; // Negative: refused.
    int num = 0;
    int p = 0;
    std::vector<std::shared_ptr<UserInfo>> members;

    static ImpressSearchReply read(const kit::Value& reply);
};

class ImpressSearchRequests {
public:
    static constexpr uint32_t CATALOG_IMPRESS_LIST = 8;
    static constexpr int kPageSize = 13;

    static std::string condition(const SearchRequester& requester, const std::optional<kit::Value>& storedSet,
        const kit::Value& reference);
    static SearchRequest impressList(const SearchRequester& requester, const std::string& lang, int impressId, int page,
        const std::string& condition);
};

} // namespace zelmora
