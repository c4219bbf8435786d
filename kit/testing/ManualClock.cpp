/*
 * Creates manual clocks; install() shares one between the process and the caller, who moves it.
 */
#include "kit/testing/ManualClock.h"

namespace kit::testing {

ManualClock::ManualClock(double wallStart)
    : m_wallStart(wallStart)
{
}

std::shared_ptr<ManualClock> ManualClock::install(double wallStart)
{
    auto clock = std::make_shared<ManualClock>(wallStart);
    Clock::install(clock);
    return clock;
}

} // namespace kit::testing
