#pragma once

// A clean platform for one test: a manual clock, an empty main run loop, no observers left over
// from an earlier test in the same process, a fresh temporary storage root (removed at the end) and
// user defaults and keychain read from it, an empty usage-statistics log, and dispatch queues running
// work on their own threads.

#include "kit/testing/ManualClock.h"

#include <filesystem>
#include <memory>

namespace kit::testing {

struct PlatformReset {
    PlatformReset();
    ~PlatformReset();
    PlatformReset(const PlatformReset&) = delete;
    PlatformReset& operator=(const PlatformReset&) = delete;

    std::shared_ptr<ManualClock> clock;
    std::filesystem::path root;
};

} // namespace kit::testing
