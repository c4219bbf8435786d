#pragma once

// A clean user interface for one test, on top of PlatformReset: a fresh application (no windows,
// delegate or records, an exit handler that only records), the default device (a 4-inch phone on
// version 7), no first responder, keyboard down, no alerts, no recorded sounds or pasteboards, and no pending
// layout or animations.

#include "kit/testing/TestSupport.h"

#include <optional>

namespace kit::testing {

struct UiPlatformReset : PlatformReset {
    UiPlatformReset();
    ~UiPlatformReset();

    // The status the application asked to exit with, if it did.
    std::optional<int> exitStatus;
};

// Resets the process-wide state of kit::ui (used by UiPlatformReset and the console).
void resetUserInterface();

} // namespace kit::testing
