#include "kit/foundation/RunLoop.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/Log.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <limits>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace kit {

namespace {

std::chrono::steady_clock::duration toDuration(double seconds)
{
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

// Tells a worker in invokeAndWait() whether its task ran. The loop drops a task it will never run
// (stop, reset), and with it the last reference to this, which then answers false.
class WaitAnswer {
public:
    explicit WaitAnswer(std::promise<bool> promise)
        : m_promise(std::move(promise))
    {
    }
    WaitAnswer(const WaitAnswer&) = delete;
    WaitAnswer& operator=(const WaitAnswer&) = delete;
    ~WaitAnswer()
    {
        if (!m_answered)
            m_promise.set_value(false);
    }
    void ran()
    {
        m_answered = true;
        m_promise.set_value(true);
    }

private:
    std::promise<bool> m_promise;
    bool m_answered = false;
};

// Longer than any wait the loop needs: it sleeps until a task falls due or something wakes it.
constexpr std::chrono::steady_clock::duration kLongSleep = std::chrono::hours(1);

timespec toTimespec(std::chrono::steady_clock::duration wait)
{
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wait);
    auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(wait - seconds);
    return { static_cast<time_t>(seconds.count()), static_cast<long>(nanoseconds.count()) };
}

} // namespace

RunLoop::RunLoop()
    : m_thread(std::this_thread::get_id())
    , m_wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (m_wakeFd < 0)
        log::error("run loop: no eventfd; posts from other threads wait for the next task");
}

RunLoop& RunLoop::main()
{
    static RunLoop* loop = new RunLoop; // Never destroyed: workers may still post at exit.
    return *loop;
}

RunLoop::TaskId RunLoop::post(std::function<void()> task)
{
    return schedule(Clock::current().monotonic(), std::move(task));
}

RunLoop::TaskId RunLoop::postAfter(double seconds, std::function<void()> task)
{
    return schedule(Clock::current().monotonic() + (seconds > 0 ? seconds : 0), std::move(task));
}

RunLoop::TaskId RunLoop::schedule(double due, std::function<void()> task)
{
    TaskId id;
    {
        std::lock_guard lock(m_mutex);
        id = enqueue(due, std::move(task));
    }
    wake();
    return id;
}

// Called with m_mutex held.
RunLoop::TaskId RunLoop::enqueue(double due, std::function<void()> task)
{
    TaskId id = m_nextSeq++;
    Key key { due, id };
    m_tasks.emplace(key, Task { id, std::move(task) });
    m_keys.emplace(id, key);
    return id;
}

void RunLoop::wake()
{
    if (!m_sleeping.load())
        return;
    std::uint64_t one = 1;
    if (write(m_wakeFd, &one, sizeof one) < 0) {
        // EAGAIN: the counter is full, so the loop is woken already.
    }
}

void RunLoop::cancel(TaskId id)
{
    std::function<void()> dropped; // Destroyed outside the lock: it may own objects that post.
    std::lock_guard lock(m_mutex);
    auto key = m_keys.find(id);
    if (key == m_keys.end())
        return;
    auto task = m_tasks.find(key->second);
    dropped = std::move(task->second.fn);
    m_tasks.erase(task);
    m_keys.erase(key);
    m_waits.erase(id);
}

bool RunLoop::reschedule(TaskId id, double seconds)
{
    double due = Clock::current().monotonic() + (seconds > 0 ? seconds : 0);
    {
        std::lock_guard lock(m_mutex);
        auto key = m_keys.find(id);
        if (key == m_keys.end())
            return false;
        auto node = m_tasks.extract(key->second);
        // A new place in the order among tasks due at the same time, as a new post would take.
        node.key() = Key { due, m_nextSeq++ };
        key->second = node.key();
        m_tasks.insert(std::move(node));
    }
    wake();
    return true;
}

bool RunLoop::runOneDue(double now)
{
    std::function<void()> fn;
    {
        std::lock_guard lock(m_mutex);
        if (m_tasks.empty() || m_tasks.begin()->first.due > now)
            return false;
        auto first = m_tasks.begin();
        fn = std::move(first->second.fn);
        m_keys.erase(first->second.id);
        if (!m_waits.empty())
            m_waits.erase(first->second.id);
        m_tasks.erase(first);
    }
    execute(fn);
    return true;
}

void RunLoop::execute(std::function<void()>& fn)
{
    try {
        fn();
    } catch (const std::exception& error) {
        log::error(std::string("run loop task threw: ") + error.what());
    } catch (...) {
        log::error("run loop task threw an unknown exception");
    }
    fn = nullptr;
}

double RunLoop::nextDue() const
{
    std::lock_guard lock(m_mutex);
    return m_tasks.empty() ? std::numeric_limits<double>::infinity() : m_tasks.begin()->first.due;
}

void RunLoop::runUntilIdle()
{
    runDue();
}

bool RunLoop::runDue()
{
    bool ran = false;
    while (runOneDue(Clock::current().monotonic()))
        ran = true;
    return ran;
}

void RunLoop::advance(double seconds)
{
    Clock& clock = Clock::current();
    double target = clock.monotonic() + seconds;
    runUntilIdle();
    for (double due = nextDue(); due <= target; due = nextDue()) {
        if (!clock.advanceTo(due)) {
            log::error("RunLoop::advance needs a manual clock");
            return;
        }
        runUntilIdle();
    }
    clock.advanceTo(target);
    runUntilIdle();
}

void RunLoop::run()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped = false;
        // Whoever first asked for the loop, the thread that runs it is its thread: work handed to
        // it from there runs inline instead of waiting for itself.
        m_thread = std::this_thread::get_id();
    }
    for (;;) {
        runDue();
        runBeforeWaiting();
        auto plan = prepareToSleep(kLongSleep);
        if (plan.stopped)
            return;
        sleepFor(plan.wait);
    }
}

void RunLoop::runBeforeWaiting()
{
    std::vector<ObserverId> ids;
    for (auto& [id, observer] : m_observers)
        ids.push_back(id);
    for (auto id : ids) {
        auto found = m_observers.find(id); // An observer may remove another.
        if (found == m_observers.end())
            continue;
        auto observer = found->second;
        execute(observer);
    }
}

// The loop is marked sleeping under the same lock under which it looked for tasks and a stop, so
// that a post or stop made after the look writes to the eventfd.
RunLoop::SleepPlan RunLoop::prepareToSleep(std::chrono::steady_clock::duration limit)
{
    std::lock_guard lock(m_mutex);
    SleepPlan plan { m_stopped, limit };
    if (!m_tasks.empty())
        plan.wait = std::min(plan.wait, toDuration(m_tasks.begin()->first.due - Clock::current().monotonic()));
    if (!plan.stopped && plan.wait > std::chrono::steady_clock::duration::zero())
        m_sleeping.store(true);
    return plan;
}

void RunLoop::sleepFor(std::chrono::steady_clock::duration wait)
{
    if (wait <= std::chrono::steady_clock::duration::zero())
        return;
    m_pollFds.assign(1, { m_wakeFd, POLLIN, 0 });
    m_pollIds.clear();
    for (auto& [id, watch] : m_watches) {
        short events = short((watch.events & Readable ? POLLIN : 0) | (watch.events & Writable ? POLLOUT : 0));
        if (events == 0)
            continue;
        m_pollFds.push_back({ watch.fd, events, 0 });
        m_pollIds.push_back(id);
    }
    timespec timeout = toTimespec(wait);
    int ready = ppoll(m_pollFds.data(), m_pollFds.size(), &timeout, nullptr);
    m_sleeping.store(false);
    if (ready <= 0)
        return; // Time is up, or a signal: either way the loop looks again.
    std::uint64_t count = 0;
    if (m_pollFds[0].revents != 0 && read(m_wakeFd, &count, sizeof count) < 0) {
        // EAGAIN: another turn read it first.
    }
    std::vector<ReadyWatch> readyWatches; // A watch's callback may turn a nested loop, which polls again.
    for (size_t i = 1; i < m_pollFds.size(); ++i) {
        short revents = m_pollFds[i].revents;
        if (revents == 0)
            continue;
        bool failed = revents & (POLLHUP | POLLERR | POLLNVAL);
        unsigned readiness = (revents & POLLIN || failed ? Readable : 0u)
            | (revents & POLLOUT || failed ? Writable : 0u);
        readyWatches.push_back({ m_pollIds[i - 1], readiness });
    }
    runReadyWatches(readyWatches);
}

void RunLoop::runReadyWatches(const std::vector<ReadyWatch>& ready)
{
    for (const ReadyWatch& watch : ready) {
        auto found = m_watches.find(watch.id); // A watch may end another.
        if (found == m_watches.end())
            continue;
        auto onReady = found->second.onReady; // Its watch may end inside it.
        std::function<void()> call = [&onReady, readiness = watch.ready] { onReady(readiness); };
        execute(call);
    }
}

RunLoop::WatchId RunLoop::watchReadable(int fd, std::function<void()> onReadable)
{
    return watch(fd, Readable, [onReadable = std::move(onReadable)](unsigned) { onReadable(); });
}

RunLoop::WatchId RunLoop::watch(int fd, unsigned events, std::function<void(unsigned ready)> onReady)
{
    WatchId id = m_nextHandle++;
    m_watches.emplace(id, Watch { fd, events, std::move(onReady) });
    return id;
}

void RunLoop::setWatchedEvents(WatchId id, unsigned events)
{
    if (auto found = m_watches.find(id); found != m_watches.end())
        found->second.events = events;
}

void RunLoop::unwatch(WatchId id)
{
    m_watches.erase(id);
}

RunLoop::ObserverId RunLoop::addBeforeWaitingObserver(std::function<void()> observer)
{
    ObserverId id = m_nextHandle++;
    m_observers.emplace(id, std::move(observer));
    return id;
}

void RunLoop::removeBeforeWaitingObserver(ObserverId id)
{
    m_observers.erase(id);
}

void RunLoop::stop()
{
    std::vector<std::function<void()>> dropped; // Destroyed outside the lock; each answers its worker.
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        for (TaskId id : m_waits) {
            auto key = m_keys.find(id);
            if (key == m_keys.end())
                continue;
            auto task = m_tasks.find(key->second);
            dropped.push_back(std::move(task->second.fn));
            m_tasks.erase(task);
            m_keys.erase(key);
        }
        m_waits.clear();
    }
    wake();
}

bool RunLoop::runUntil(const std::function<bool()>& done, double realTimeoutSeconds)
{
    using std::chrono::steady_clock;
    auto deadline = steady_clock::now() + toDuration(realTimeoutSeconds);
    for (;;) {
        runDue();
        if (done())
            return true;
        runBeforeWaiting();
        auto now = steady_clock::now();
        if (now >= deadline)
            return false;
        // Wake at least every few milliseconds: `done` may watch state other threads change.
        sleepFor(prepareToSleep(std::min<steady_clock::duration>(deadline - now, std::chrono::milliseconds(5))).wait);
    }
}

bool RunLoop::invokeAndWait(std::function<void()> task)
{
    if (isLoopThread()) {
        execute(task);
        return true;
    }
    std::promise<bool> promise;
    auto ran = promise.get_future();
    // The task holds the only reference: dropping it unrun answers the worker.
    auto step = [&task, answer = std::make_shared<WaitAnswer>(std::move(promise))] {
        try {
            task();
        } catch (...) {
            log::error("task run for a worker threw");
        }
        answer->ran();
    };
    double now = Clock::current().monotonic();
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped)
            return false;
        m_waits.insert(enqueue(now, std::move(step)));
    }
    wake();
    return ran.get();
}

bool RunLoop::isLoopThread() const
{
    std::lock_guard lock(m_mutex);
    return std::this_thread::get_id() == m_thread;
}

void RunLoop::reset()
{
    std::map<Key, Task> dropped;
    {
        std::lock_guard lock(m_mutex);
        dropped.swap(m_tasks);
        m_keys.clear();
        m_waits.clear();
        m_stopped = false;
        m_thread = std::this_thread::get_id();
    }
    m_watches.clear();
    m_observers.clear();
    ++m_resets;
}

std::size_t RunLoop::pendingCount() const
{
    std::lock_guard lock(m_mutex);
    return m_tasks.size();
}

} // namespace kit
