#pragma once

// A one-shot or repeating timer on the main run loop. The owner holds the timer; a timer that is
// destroyed or stopped never fires again. A repeating timer keeps its rhythm: the next fire is one
// interval after the scheduled one, and fires missed while the loop was busy are skipped.

#include "kit/foundation/Object.h"
#include "kit/foundation/RunLoop.h"

#include <functional>
#include <memory>

namespace kit {

class Timer final : public Object {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<Timer> createSingleShot(double seconds, std::function<void()> onTimeout);
    static std::shared_ptr<Timer> createRepeating(double seconds, std::function<void()> onTimeout);
    // Created and started at once, like a scheduled timer of the platform.
    static std::shared_ptr<Timer> scheduled(double seconds, bool repeats, std::function<void()> onTimeout);

    Timer(Private, double seconds, bool repeats, std::function<void()> onTimeout);
    ~Timer() override;

    void start();
    void stop(); // Idempotent; the run loop forgets the timer at once.
    void restart()
    {
        stop();
        start();
    }
    void invalidate() { stop(); }
    // Runs the action now; a one-shot timer is then done, a repeating one keeps its schedule.
    void fire();

    bool isActive() const { return m_active; }
    bool repeats() const { return m_repeats; }
    double interval() const { return m_interval; }
    void setInterval(double seconds) { m_interval = seconds; }

    std::function<void()> onTimeout;

private:
    void scheduleAt(double due);
    void timeout();

    double m_interval;
    bool m_repeats;
    bool m_active = false;
    double m_due = 0;
    RunLoop::TaskId m_task = 0;
};

} // namespace kit
