/*
 * Runs an action on the main run loop, once or repeatedly, with one pending task at a time.
 * start() posts it through scheduleAt(), and timeout() either posts the next or ends the timer
 * before it calls the action, so the action itself may stop or start the timer.
 */
#include "kit/foundation/Timer.h"

#include "kit/foundation/Clock.h"

#include <cmath>

namespace kit {

std::shared_ptr<Timer> Timer::createSingleShot(double seconds, std::function<void()> onTimeout)
{
    return std::make_shared<Timer>(Private {}, seconds, false, std::move(onTimeout));
}

std::shared_ptr<Timer> Timer::createRepeating(double seconds, std::function<void()> onTimeout)
{
    return std::make_shared<Timer>(Private {}, seconds, true, std::move(onTimeout));
}

std::shared_ptr<Timer> Timer::scheduled(double seconds, bool repeats, std::function<void()> onTimeout)
{
    auto timer = std::make_shared<Timer>(Private {}, seconds, repeats, std::move(onTimeout));
    timer->start();
    return timer;
}

Timer::Timer(Private, double seconds, bool repeats, std::function<void()> action)
    : onTimeout(std::move(action))
    , m_interval(seconds)
    , m_repeats(repeats)
{
}

Timer::~Timer()
{
    stop();
}

void Timer::start()
{
    if (m_active)
        return;
    m_active = true;
    scheduleAt(Clock::current().monotonic() + m_interval);
}

void Timer::stop()
{
    // 0 means no task is pending.
    if (m_task)
        RunLoop::main().cancel(m_task);
    m_task = 0;
    m_active = false;
}

void Timer::scheduleAt(double due)
{
    m_due = due;
    double delay = due - Clock::current().monotonic();
    // The task holds a weak reference, so a pending one does not keep the timer alive.
    m_task = RunLoop::main().postAfter(delay, [weak = weakSelf<Timer>()] {
        if (auto self = weak.lock())
            self->timeout();
    });
}

void Timer::timeout()
{
    // This task has already run, so its id must not reach cancel() in stop().
    m_task = 0;
    if (!m_active)
        return;
    auto keepAlive = sharedSelf<Timer>(); // The action may drop the owner's reference.
    if (m_repeats) {
        double now = Clock::current().monotonic();
        double next = m_due + m_interval;
        // Skips missed fires but keeps the rhythm: due at 10 every 2 seconds and run at 15.5,
        // floor(5.5 / 2) + 1 is 3, so the next is 16.
        if (m_interval > 0 && next <= now)
            next = m_due + m_interval * (std::floor((now - m_due) / m_interval) + 1);
        scheduleAt(m_interval > 0 ? next : now);
    } else {
        m_active = false;
    }
    if (onTimeout) {
        auto action = onTimeout; // The action may replace itself.
        action();
    }
}

void Timer::fire()
{
    auto keepAlive = sharedSelf<Timer>();
    // Stopping first cancels the pending task, so a one-shot action does not run a second time.
    if (!m_repeats)
        stop();
    if (onTimeout) {
        auto action = onTimeout;
        action();
    }
}

} // namespace kit
