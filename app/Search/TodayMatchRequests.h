#pragma once

// Today's quick matches: GET on the API host, /match/match_today.php, uid, token, num=40, catalog 1.
// The reply's "userinfo" maps member ids to their profile fields by code.

#include "Search/SearchRequests.h"

#include "kit/foundation/Value.h"

#include <memory>
#include <vector>

namespace zelmora {

class UserInfo;

class TodayMatchRequests {
public:
    static constexpr uint32_t CATALOG_TODAY = 1;
    static constexpr int kCount = 40;

    static SearchRequest todayMatches(uint32_t uid, const std::string& token);
    // The members of a reply, in the order of its "userinfo" keys; an age missing reads 18.
    static std::vector<std::shared_ptr<UserInfo>> members(const kit::Value& reply);
};

} // namespace zelmora
