#pragma once

// Reads a row of segments the way a member sees it: its buttons, left to right.

#include "kit/testing/UiDriver.h"
#include "kit/ui/Button.h"

#include <memory>
#include <vector>

namespace zelmora::testing {

inline std::vector<std::shared_ptr<kit::ui::Button>> segmentButtons(const std::shared_ptr<kit::ui::View>& control)
{
    return kit::testing::UiDriver(control).findAllByType<kit::ui::Button>();
}

} // namespace zelmora::testing
