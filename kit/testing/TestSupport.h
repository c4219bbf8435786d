#pragma once

// A clean platform for one test: a manual clock, an empty main run loop and no observers left
// over from an earlier test in the same process.

#include "kit/testing/ManualClock.h"

#include <memory>

namespace kit::testing {

struct PlatformReset {
    PlatformReset();
    ~PlatformReset();
    std::shared_ptr<ManualClock> clock;
};

} // namespace kit::testing
