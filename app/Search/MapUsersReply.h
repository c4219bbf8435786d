#pragma once

// The reply of a map area search: `code` (0 when found; a missing code reads as 0) and `node`, one
// dictionary per member keyed by the member's uid text, in the order the reply lists them. A member
// without "age" is 18 and one without "loc" stands at latitude 0, longitude 0.

#include "kit/foundation/ValueFwd.h"
#include "kit/ui/MapGeometry.h"

#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class UserInfo;

struct MapUsersReply {
    static constexpr int kDefaultAge = 18;

    struct Pin {
        std::string key; // The uid text as the reply gives it.
        std::shared_ptr<UserInfo> member;
        kit::ui::MapCoordinate coordinate;
    };

    int code = 0;
    std::vector<Pin> pins;

    // Distances are measured from `centre`, in kilometres.
    static MapUsersReply read(const kit::Value& reply, kit::ui::MapCoordinate centre);
};

} // namespace zelmora
