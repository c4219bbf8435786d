#pragma once

// A page of the activity feed, read once: the result (below 1 refused), whether a further page
// exists, and the activity dictionaries in reply order (entries of any other kind are skipped).

#include "kit/foundation/Value.h"

#include <vector>

namespace zelmora {

struct FocusActivityReply {
    int retcode = 0;
    bool nextPage = false;
    std::vector<kit::Value> activities;

    bool accepted() const { return retcode >= 1; }
    static FocusActivityReply read(const kit::Value& reply);
};

} // namespace zelmora
