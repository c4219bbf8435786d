#pragma once

// The small button of the gift box's packet headers and of the gift records' rows: the stretched
// "account_btn" picture under a 12-point title in the gift screens' rose.

#include "kit/ui/Forward.h"

#include <memory>

namespace zelmora {

class GiftAccountButton {
public:
    static std::shared_ptr<kit::ui::Button> create(kit::ui::Rect frame);
};

} // namespace zelmora
