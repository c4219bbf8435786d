#pragma once

// The reply of a condition search as the search tab reads it: `code` (below 0 a failure), `num`
// (members in this page; 0 ends the list) and `node`, one dictionary per member keyed by profile
// field codes.

#include "kit/foundation/ValueFwd.h"

#include <memory>
#include <vector>

namespace zelmora {

class UserInfo;

struct SearchUsersReply {
    static constexpr int kVipService = 999;

    int code = -1;
    int num = 0;
    std::vector<std::shared_ptr<UserInfo>> members;

    // The combined search answers with `retcode` in place of `code`.
    static SearchUsersReply read(const kit::Value& reply, const char* codeKey = "code");
    static std::shared_ptr<UserInfo> memberFrom(const kit::Value& node);
    // Members holding service 999 go to the very top, the later one first; others are appended.
    static void addMembers(std::vector<std::shared_ptr<UserInfo>>& entries,
        const std::vector<std::shared_ptr<UserInfo>>& found);
};

} // namespace zelmora
