#pragma once

// A thread that has just handed work to another often gets an answer within microseconds (the
// network thread a reply, the main loop a new request). Looking for it for a moment before sleeping
// saves a sleep and a wake-up through the kernel, which cost more than the look itself. Only a thread
// that just did work spins, and only this briefly, so an idle program still sleeps.

#include <chrono>
#include <thread>

namespace kit {

constexpr std::chrono::steady_clock::duration kSpinBeforeSleep = std::chrono::microseconds(100);

// Asks `ready` until it answers true (then answers true) or `limit` has passed (then false).
template<typename Ready>
bool spinWait(Ready&& ready, std::chrono::steady_clock::duration limit = kSpinBeforeSleep)
{
    auto until = std::chrono::steady_clock::now() + limit;
    do {
        if (ready())
            return true;
        std::this_thread::yield(); // On a busy machine the thread that answers may need this CPU.
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

} // namespace kit
