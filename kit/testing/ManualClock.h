#pragma once

// A clock that moves only when a test says so. Both the monotonic and the wall time advance
// together; RunLoop::advance() moves it from timer to timer.

#include "kit/foundation/Clock.h"

#include <atomic>
#include <memory>

namespace kit::testing {

class ManualClock final : public Clock {
public:
    // Wall time starts at 2026-01-01 00:00:00 UTC unless given.
    explicit ManualClock(double wallStart = 1767225600.0);

    double monotonic() const override { return m_monotonic.load(); }
    double wall() const override { return m_wallStart + m_monotonic.load() - m_monotonicStart; }

    void advance(double seconds) { m_monotonic.store(m_monotonic.load() + seconds); }
    bool advanceTo(double monotonic) override
    {
        if (monotonic > m_monotonic.load())
            m_monotonic.store(monotonic);
        return true;
    }
    void setWall(double secondsSince1970) { m_wallStart = secondsSince1970 - (m_monotonic.load() - m_monotonicStart); }

    // Installs a fresh manual clock as the process clock and returns it.
    static std::shared_ptr<ManualClock> install(double wallStart = 1767225600.0);

private:
    double m_monotonicStart = 1000.0;
    std::atomic<double> m_monotonic { 1000.0 };
    double m_wallStart;
};

} // namespace kit::testing
