#pragma once

// The answer of the members-online request (/geo/getOnlineUser.php), read once. Only `retcode` 0
// is a success; a missing one is a failure. With success and `data` a dictionary keyed by uid, the
// members come ordered by their integer `m` (where they are online; 0 on a computer), largest
// first, members of equal `m` in the answer's order; a `data` that is no dictionary gives none.

#include "kit/foundation/ValueFwd.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelmora {

class UserInfo;

struct OnlineUsersReply {
    bool succeeded = false;
    std::optional<std::vector<std::shared_ptr<UserInfo>>> members;

    static OnlineUsersReply read(const kit::Value& reply);
    // One member object of `data`, under its key.
    static std::shared_ptr<UserInfo> member(const std::string& key, const kit::Value& item);
};

} // namespace zelmora
