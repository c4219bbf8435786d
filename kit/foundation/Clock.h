#pragma once

// Where time comes from. The application uses the system's clocks; tests install a
// kit::testing::ManualClock and move time forward themselves, so nothing ever sleeps for a timer.
// Times are seconds as doubles, like the platform's time intervals.

#include <memory>

namespace kit {

class Clock {
public:
    virtual ~Clock() = default;

    // Seconds on a steady clock with an arbitrary origin: for timers and time-outs.
    virtual double monotonic() const = 0;
    // Seconds since 1970-01-01 00:00 UTC: for dates.
    virtual double wall() const = 0;
    // Moves the clock to a later monotonic time; only clocks that tests drive can do this.
    virtual bool advanceTo(double) { return false; }

    // The clock in force for the process (the system clock unless a test installed another).
    static Clock& current();
    static void install(std::shared_ptr<Clock> clock);
    static void installSystemClock();
};

class SystemClock final : public Clock {
public:
    double monotonic() const override;
    double wall() const override;
};

} // namespace kit
