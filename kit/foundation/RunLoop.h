#pragma once

// The one main run loop. Everything the system keeps on the main thread runs here: UI events,
// timers, HTTP and socket callbacks, notifications. Other threads hand work over with post(),
// which is thread-safe and wakes a sleeping loop.
//
// Time comes from kit::Clock. With a ManualClock installed, tests call runUntilIdle() to run what is
// ready now and advance(seconds) to fire timers and delayed calls in time order without sleeping.
//
// A running loop sleeps in one place for everything it waits on: its next task, a post from
// another thread (through an eventfd) and the file descriptors it watches (a display's connection,
// the sockets of HTTP transfers). It sleeps as soon as nothing is due: the work that wakes it comes
// on those descriptors as often as through posts, and a look for posts alone would leave them waiting.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kit {

class RunLoop {
public:
    using TaskId = std::uint64_t;
    using WatchId = std::uint64_t;
    using ObserverId = std::uint64_t;

    static RunLoop& main();

    // Runs `task` on this loop as soon as it turns; safe from any thread.
    TaskId post(std::function<void()> task);
    // Runs `task` once `seconds` have passed on the process clock; safe from any thread.
    TaskId postAfter(double seconds, std::function<void()> task);
    // A cancelled task never runs; cancelling one that ran or is unknown does nothing.
    void cancel(TaskId id);
    // Moves a task that has not run yet to `seconds` from now, keeping its id, as if it had been
    // cancelled and posted again but without making it anew. Answers false, doing nothing, when the
    // task ran, was cancelled or is unknown. Safe from any thread.
    bool reschedule(TaskId id, double seconds);

    // Runs until stop(), sleeping while nothing is due.
    void run();
    void stop();
    // Runs every task that is due at the current time, including those they post, then returns.
    void runUntilIdle();
    // Moves the clock (which must be a manual one) forward by `seconds`, firing what falls due in
    // time order, each at its own time.
    void advance(double seconds);
    // Runs the loop, waiting in real time for other threads, until `done` answers true or
    // `realTimeoutSeconds` pass. Answers whether `done` became true. For tests of real I/O.
    bool runUntil(const std::function<bool()>& done, double realTimeoutSeconds);

    // From a worker: runs `task` on this loop and waits until it ran; on the loop's thread it runs
    // at once. Answers false, without running it, when the loop is stopped or reset before it runs,
    // so that a worker never waits for ever on a loop that no longer turns.
    bool invokeAndWait(std::function<void()> task);

    // What a watched descriptor is waited for (a set of these); a hang-up or an error counts as both.
    enum Readiness : unsigned { Readable = 1, Writable = 2 };
    // Runs `onReadable` on the loop whenever `fd` has something to read (or hangs up) while the
    // loop runs. The loop waits for it together with its tasks. Loop thread only.
    WatchId watchReadable(int fd, std::function<void()> onReadable);
    // Runs `onReady` with what `fd` is ready for whenever it is ready for any of `events`.
    WatchId watch(int fd, unsigned events, std::function<void(unsigned ready)> onReady);
    // A watch waits for `events` from now on; none pauses it.
    void setWatchedEvents(WatchId id, unsigned events);
    void unwatch(WatchId id);
    // Runs `observer` each time a running loop has done what was ready and is about to wait, as
    // the platform's loop runs its before-waiting observers (where the screen is redrawn once for
    // all the changes of a turn). Loop thread only.
    ObserverId addBeforeWaitingObserver(std::function<void()> observer);
    void removeBeforeWaitingObserver(ObserverId id);

    bool isLoopThread() const;
    // Makes the calling thread the loop's thread and forgets every pending task, watch and
    // observer (for tests).
    void reset();
    // Counts reset() calls: an owner of watches and timers that outlives a reset sets them again.
    std::uint64_t resetCount() const { return m_resets; }
    std::size_t pendingCount() const;

private:
    RunLoop();
    struct Key {
        double due;
        std::uint64_t seq;
        bool operator<(const Key& other) const { return due != other.due ? due < other.due : seq < other.seq; }
    };
    struct Task {
        TaskId id;
        std::function<void()> fn;
    };
    struct Watch {
        int fd;
        unsigned events;
        std::function<void(unsigned ready)> onReady;
    };
    struct ReadyWatch {
        WatchId id;
        unsigned ready;
    };

    TaskId schedule(double due, std::function<void()> task);
    TaskId enqueue(double due, std::function<void()> task);
    void wake();
    bool runDue();
    bool runOneDue(double now);
    double nextDue() const;
    void execute(std::function<void()>& fn);
    void runBeforeWaiting();
    struct SleepPlan {
        bool stopped = false;
        std::chrono::steady_clock::duration wait {};
    };
    SleepPlan prepareToSleep(std::chrono::steady_clock::duration limit);
    void sleepFor(std::chrono::steady_clock::duration wait);
    void runReadyWatches(const std::vector<ReadyWatch>& ready);

    mutable std::mutex m_mutex;
    std::map<Key, Task> m_tasks;
    std::unordered_map<TaskId, Key> m_keys;
    std::unordered_set<TaskId> m_waits; // Tasks of invokeAndWait() not yet run; stop() drops them.
    std::uint64_t m_nextSeq = 1;
    bool m_stopped = false;
    std::thread::id m_thread;
    // Set under m_mutex while the loop sleeps, so that only a wake of a sleeping loop costs a write.
    std::atomic<bool> m_sleeping { false };
    int m_wakeFd = -1;
    // Loop thread only.
    std::map<WatchId, Watch> m_watches;
    std::vector<pollfd> m_pollFds; // The last sleep's descriptors, kept for their room.
    std::vector<WatchId> m_pollIds;
    std::uint64_t m_resets = 0;
    std::map<ObserverId, std::function<void()>> m_observers;
    std::uint64_t m_nextHandle = 1;
};

} // namespace kit
