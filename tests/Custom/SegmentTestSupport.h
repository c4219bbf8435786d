#pragma once

// Reads a row of segments the way a member sees it: its buttons, left to right.

#include "kit/testing/UiDriver.h"
#include "kit/ui/Button.h"

#include <memory>
#include <vector>

namespace zelmora::testing {

inline std::vector<std::shared_ptr<kit::ui::Button>> segmentButtons(const std::shared_ptr<kit::ui::View>& control)
{
    std::vector<std::shared_ptr<kit::ui::Button>> found;
    for (const auto& view : kit::testing::UiDriver(control).findAll(
             [](const kit::ui::View& shown) { return dynamic_cast<const kit::ui::Button*>(&shown) != nullptr; }))
        found.push_back(std::static_pointer_cast<kit::ui::Button>(view));
    return found;
}

} // namespace zelmora::testing
