#pragma once

// The answer to an unblock, an ended reminder or a group greeting: result 1 is success; a group
// greeting also tells how many members were greeted (`sucnum`).

#include "kit/foundation/ValueFwd.h"

namespace zelmora {

struct RelationActionReply {
    int retcode = 0;
    int sucnum = 0;

    bool succeeded() const { return retcode == 1; }
    static RelationActionReply read(const kit::Value& reply);
};

} // namespace zelmora
