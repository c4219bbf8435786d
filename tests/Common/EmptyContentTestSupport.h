#pragma once

// Reads the placeholder a screen shows in place of an empty list, as the member sees it.

#include "Common/EmptyContentView.h"

#include "kit/testing/UiDriver.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"

#include <string>

namespace zelmora::testing {

// What the screen's placeholder says; "(hidden)" when none shows. Looked for among the screen's own
// views, so an alert up in its own window does not hide it.
inline std::string placeholderText(kit::ui::ViewController& screen)
{
    auto placeholder = kit::testing::UiDriver(screen.view()).findByType<EmptyContentView>();
    return placeholder ? placeholder->text()->text() : "(hidden)";
}

} // namespace zelmora::testing
