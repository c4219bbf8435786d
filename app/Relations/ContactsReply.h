#pragma once

// One page of the contacts list, read once: "retcode", "total" (clamped to what a member can have)
// and the members of "data".

#include "kit/foundation/ValueFwd.h"

#include <memory>
#include <vector>

namespace zelmora {

class UserInfo;

struct ContactsReply {
    int retcode = 0;
    int total = 0;
    std::vector<std::shared_ptr<UserInfo>> members;

    static ContactsReply read(const kit::Value& reply);
    // Pages of `pageSize` needed for `total` members (at least 0).
    static unsigned pageCountFor(int total, int pageSize);
};

} // namespace zelmora
