#include "kit/foundation/Clock.h"

#include <atomic>
#include <chrono>
#include <mutex>

namespace kit {

namespace {

// Read on every timer and time-out of every thread, so reading takes no lock: the clock's address is
// published atomically and its owner kept beside it. A reference from current() is good only while
// that clock stays installed, as it always was.
struct InstalledClock {
    std::mutex mutex; // Serialises install().
    std::shared_ptr<Clock> owner = std::make_shared<SystemClock>();
    std::atomic<Clock*> clock { owner.get() };
};

InstalledClock& installed()
{
    // Never destroyed, as the main run loop: a worker that posts while the program exits reads it.
    static auto* installed = new InstalledClock;
    return *installed;
}

} // namespace

Clock& Clock::current()
{
    return *installed().clock.load(std::memory_order_acquire);
}

void Clock::install(std::shared_ptr<Clock> clock)
{
    auto& slot = installed();
    std::lock_guard lock(slot.mutex);
    slot.clock.store(clock.get(), std::memory_order_release);
    slot.owner.swap(clock);
}

void Clock::installSystemClock()
{
    install(std::make_shared<SystemClock>());
}

double SystemClock::monotonic() const
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double SystemClock::wall() const
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

} // namespace kit
