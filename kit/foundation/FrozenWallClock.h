#pragma once

// A device whose date stands still while its monotonic time runs: timers and time-outs go on, and
// whatever is drawn from the date ("10 minutes ago", today's time) stays as it was first drawn. It
// lets a picture taken now be compared with one a window drew a minute ago.

#include "kit/foundation/Clock.h"

namespace kit {

class FrozenWallClock final : public Clock {
public:
    explicit FrozenWallClock(double secondsSince1970)
        : m_wall(secondsSince1970)
    {
    }

    double monotonic() const override { return m_system.monotonic(); }
    double wall() const override { return m_wall; }

private:
    SystemClock m_system;
    double m_wall;
};

} // namespace kit
