#pragma once

// Work queues off the main thread: serial queues (one thread, work in the order given) and the
// global concurrent queue (a small pool). Work that touches no shared state runs here and hands its
// result back with RunLoop::main().post(...), or with runOnMainAndWait() when the worker needs the
// main thread's answer before going on.
//
// Tests may turn on inline mode: every async() then runs at once on the calling thread, so a
// test sees the work done when the call returns, deterministically.

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kit {

class DispatchQueue {
    struct Private {
        explicit Private() = default;
    };

public:
    static DispatchQueue& global();
    static std::shared_ptr<DispatchQueue> createSerial(std::string label);
    DispatchQueue(Private, std::string label, std::size_t threadCount);
    // Runs the work queued so far, then joins the threads (when the last owner is one of this queue's
    // own tasks, its thread finishes on its own instead).
    ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    void async(std::function<void()> work);
    // Runs `work` on the queue and waits for it. Called from one of the queue's own tasks, it runs
    // `work` at once rather than waiting for itself forever.
    void sync(std::function<void()> work);

    const std::string& label() const { return m_state->label; }
    std::size_t threadCount() const { return m_threadCount; }

    static void setInlineMode(bool enabled);
    static bool isInlineMode();

    // From a worker: runs `step` on the main run loop and returns once it ran. Answers false,
    // without running it, when the main loop is stopped or reset first.
    static bool runOnMainAndWait(std::function<void()> step);

private:
    // Shared with the workers, which may outlive the queue.
    struct State {
        std::string label;
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::function<void()>> work;
        std::vector<std::thread::id> workers;
        bool stopping = false;
    };
    static void workLoop(const std::shared_ptr<State>& state);
    static void runGuarded(std::function<void()>& work, const std::string& label);
    void startThreadsIfNeeded(); // The caller holds m_state->mutex.
    bool isOwnThread() const;

    std::size_t m_threadCount;
    std::shared_ptr<State> m_state;
    std::vector<std::thread> m_threads;
};

} // namespace kit
