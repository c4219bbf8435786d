#include "kit/foundation/Clock.h"

#include <atomic>
#include <chrono>

namespace kit {

namespace {

std::shared_ptr<Clock>& installedClock()
{
    // Never destroyed, as the main run loop: a worker that posts while the program exits reads it.
    static auto* clock = new std::shared_ptr<Clock>(std::make_shared<SystemClock>());
    return *clock;
}

} // namespace

Clock& Clock::current()
{
    return *std::atomic_load(&installedClock());
}

void Clock::install(std::shared_ptr<Clock> clock)
{
    std::atomic_store(&installedClock(), std::move(clock));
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
