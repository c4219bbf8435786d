#pragma once

// How long the main loop is held by its tasks while it runs, seen from another thread: the probe
// posts one task at a time and times how late it runs, then waits a millisecond before the next.
// Rounds never overlap, so the lateness of the rounds held up by a long task adds up to the time it
// held the loop. Rounds late by less than kHeldMilliseconds count only towards the longest: the
// loop's own wake-up over thousands of rounds would otherwise swamp the total.

#include "kit/foundation/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace bench {

class MainThreadProbe {
public:
    static constexpr double kHeldMilliseconds = 2;

    MainThreadProbe()
        : m_state(std::make_shared<State>())
        , m_thread([state = m_state] { probe(state); })
    {
    }
    ~MainThreadProbe()
    {
        {
            std::lock_guard lock(m_state->mutex);
            m_state->stop = true;
        }
        m_state->wake.notify_all();
        m_thread.join();
    }
    MainThreadProbe(const MainThreadProbe&) = delete;
    MainThreadProbe& operator=(const MainThreadProbe&) = delete;

    double longestMilliseconds() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->longest;
    }
    // The time the loop was held by tasks over kHeldMilliseconds, added up.
    double heldMilliseconds() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->held;
    }

private:
    using Clock = std::chrono::steady_clock;

    // Shared with the posted tasks: the last may run after the probe is gone.
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        bool stop = false;
        bool ran = false;
        double longest = 0;
        double held = 0;
    };

    static void probe(const std::shared_ptr<State>& state)
    {
        std::unique_lock waiting(state->mutex);
        while (!state->stop) {
            state->ran = false;
            const auto posted = Clock::now();
            kit::RunLoop::main().post([state, posted] {
                const double late = std::chrono::duration<double, std::milli>(Clock::now() - posted).count();
                std::lock_guard lock(state->mutex);
                state->longest = std::max(state->longest, late);
                if (late >= kHeldMilliseconds)
                    state->held += late;
                state->ran = true;
                state->wake.notify_all();
            });
            state->wake.wait(waiting, [&state] { return state->ran || state->stop; });
            state->wake.wait_for(waiting, std::chrono::milliseconds(1), [&state] { return state->stop; });
        }
    }

    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

} // namespace bench
