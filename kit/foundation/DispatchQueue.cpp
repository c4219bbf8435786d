/*
 * Passes tasks from callers to worker threads through a locked deque in a state block that the
 * queue and its workers share. async() appends and wakes a worker, sync() is built on async() with
 * a promise, and the destructor lets the workers drain the deque before they end. Inline mode
 * bypasses the threads for every queue in the process. Tasks run through one guard, which logs
 * what they throw.
 */
#include "kit/foundation/DispatchQueue.h"

#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <future>

namespace kit {

namespace {

std::atomic<bool> g_inlineMode { false };

} // namespace

// Public so that make_shared can call it, while the private tag type keeps outside code to the
// factories.
DispatchQueue::DispatchQueue(Private, std::string label, std::size_t threadCount)
    : m_threadCount(threadCount)
    , m_state(std::make_shared<State>())
{
    m_state->label = std::move(label);
}

DispatchQueue::~DispatchQueue()
{
    {
        // Set under the mutex, so a worker that has just found nothing to do cannot miss the
        // wake-up before it sleeps.
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
    }
    m_state->wake.notify_all();
    for (auto& thread : m_threads) {
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach(); // Our own task dropped the last owner; the loop holds the state alive.
        else
            thread.join();
    }
}

DispatchQueue& DispatchQueue::global()
{
    // hardware_concurrency() may answer 0 when unknown; the clamp then gives 2 threads, and 16
    // cores give 4.
    static auto* queue = new DispatchQueue(Private {}, "global",
        std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 4)); // Never destroyed: tasks may run at exit.
    return *queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::createSerial(std::string label)
{
    return std::make_shared<DispatchQueue>(Private {}, std::move(label), 1);
}

void DispatchQueue::setInlineMode(bool enabled)
{
    g_inlineMode.store(enabled);
}

bool DispatchQueue::isInlineMode()
{
    return g_inlineMode.load();
}

void DispatchQueue::async(std::function<void()> work)
{
    if (isInlineMode())
        return runGuarded(work, label());
    {
        std::lock_guard lock(m_state->mutex);
        m_state->work.push_back(std::move(work));
        startThreadsIfNeeded();
    }
    m_state->wake.notify_one();
}

void DispatchQueue::sync(std::function<void()> work)
{
    if (isInlineMode() || isOwnThread())
        return runGuarded(work, label());
    std::promise<void> ran;
    auto finished = ran.get_future();
    // Capturing by reference works because the caller stays blocked until the promise is set. The
    // inner guard catches exceptions, so a throwing task still reaches set_value() instead of
    // leaving the caller waiting; the caller is not told of the exception.
    async([&work, &ran, this] {
        runGuarded(work, label());
        ran.set_value();
    });
    finished.wait();
}

bool DispatchQueue::runOnMainAndWait(std::function<void()> step)
{
    return RunLoop::main().invokeAndWait(std::move(step));
}

// Threads start with the first work, so queues that are made but never used cost nothing.
void DispatchQueue::startThreadsIfNeeded()
{
    while (m_threads.size() < m_threadCount) {
        // The thread keeps its own copy of the shared pointer, so the state outlives the queue if
        // the thread is detached.
        m_threads.emplace_back(workLoop, m_state);
        // The caller's lock holds the new worker back until its id is listed, so isOwnThread() is
        // right from its first task.
        m_state->workers.push_back(m_threads.back().get_id());
    }
}

bool DispatchQueue::isOwnThread() const
{
    std::lock_guard lock(m_state->mutex);
    auto& workers = m_state->workers;
    return std::find(workers.begin(), workers.end(), std::this_thread::get_id()) != workers.end();
}

void DispatchQueue::workLoop(const std::shared_ptr<State>& state)
{
    for (;;) {
        std::function<void()> work;
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return !state->work.empty() || state->stopping; });
            // Stopping alone does not end the loop: a worker leaves once the deque is empty, so
            // queued work still runs.
            if (state->work.empty())
                return;
            work = std::move(state->work.front());
            state->work.pop_front();
        }
        // Run without the lock, so a task can add work to its own queue.
        runGuarded(work, state->label);
    }
}

void DispatchQueue::runGuarded(std::function<void()>& work, const std::string& label)
{
    // An exception that left a thread's function would end the whole program.
    try {
        work();
    } catch (const std::exception& error) {
        log::error("dispatch queue " + label + ": task threw: " + error.what());
    } catch (...) {
        log::error("dispatch queue " + label + ": task threw an unknown exception");
    }
    work = nullptr; // Captures die here, on the thread that ran the task.
}

} // namespace kit
