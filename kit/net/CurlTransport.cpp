#include "kit/net/CurlTransport.h"

#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/SpinWait.h"
#include "kit/net/CurlTransfer.h"
#include "kit/net/UrlError.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace kit {

namespace {

// Easy handles kept for reuse: enough for the requests an app keeps running at once.
constexpr std::size_t kIdleHandles = 16;
// Idle connections kept open, as many as the requests an app keeps running at once. Left to itself
// curl keeps four per request still running, so the end of a burst (the last pictures of a list)
// closes the connections the next burst would have used.
constexpr long kIdleConnections = 16;
// Room for a turn's events (a response, a chunk and the finish of several requests) without regrowing.
constexpr std::size_t kOutboxCapacity = 32;
// The reply bytes one delivery hands to clients before the loop turns again: what arrived while
// the main thread was busy (pictures of megabytes) comes in slices, and input waits for one slice.
constexpr std::size_t kDeliveredBytesPerTurn = 256u << 10;

void initializeCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Puts `batch` behind the events already in `into`, leaving `batch` to be cleared: a swap when `into`
// is empty, so that the batches' vectors go round between the threads keeping their room.
template<typename Event>
void appendBatch(std::vector<Event>& into, std::vector<Event>& batch)
{
    if (into.empty())
        into.swap(batch);
    else
        std::move(batch.begin(), batch.end(), std::back_inserter(into));
}

// Collects a whole reply for the synchronous variant.
class ReplyCollector final : public CurlTransfer::Sink {
public:
    void didSendBodyData(long long, long long) override { }
    void didReceiveResponse(UrlResponse response) override { reply.response = std::move(response); }
    void didReceiveData(std::string data) override { reply.data += data; }
    UrlReply reply;
};

} // namespace

// Posted to the main run loop for the events handed over to it. Should the loop drop it unrun (a
// reset), the next events handed over post another rather than wait for this one.
class CurlTransport::Delivery {
public:
    explicit Delivery(std::weak_ptr<CurlTransport> owner)
        : m_state(std::make_shared<State>(std::move(owner)))
    {
    }
    void operator()() const
    {
        m_state->ran = true;
        if (auto transport = m_state->owner.lock())
            transport->deliverHandedEvents();
    }

private:
    struct State {
        explicit State(std::weak_ptr<CurlTransport> from)
            : owner(std::move(from))
        {
        }
        ~State();
        std::weak_ptr<CurlTransport> owner;
        bool ran = false;
    };
    std::shared_ptr<State> m_state; // Shared by the copies the run loop makes.
};

// Calls the client's operation that matches one event.
struct CurlTransport::EventDispatch {
    void operator()(BodySent& sent) const { client.transportDidSendBodyData(sent.sent, sent.total); }
    void operator()(const UrlResponse& response) const { client.transportDidReceiveResponse(response); }
    void operator()(const std::string& data) const { client.transportDidReceiveData(data); }
    void operator()(Finished) const { client.transportDidFinish(); }
    void operator()(const Error& error) const { client.transportDidFail(error); }
    UrlTransportClient& client;
};

// Owns the multi handle and every running transfer; everything below runs on the network thread
// except start(), cancel() and the destructor, which only queue commands.
class CurlTransport::NetworkThread {
public:
    explicit NetworkThread(std::weak_ptr<CurlTransport> owner);
    ~NetworkThread();

    void start(TaskId id, UrlRequest request);
    void cancel(TaskId id);
    // On the main thread: moves the events handed over so far into `events` (empty), in order.
    void takeHandedEvents(std::vector<Outgoing>& events);
    // On the main thread: hands back the events of a delivered batch, whose payloads this thread made
    // and frees; `events` comes back empty, with room.
    void giveBackDelivered(std::vector<Outgoing>& events);
    // The delivery posted for the handed events will never run.
    void deliveryDropped();

private:
    struct Start {
        TaskId id;
        UrlRequest request;
    };
    struct Cancel {
        TaskId id;
    };
    using Command = std::variant<Start, Cancel>;

    // One running request: reports the transfer's events to the main run loop under its id.
    class Task final : public CurlTransfer::Sink {
    public:
        Task(NetworkThread& thread, TaskId id, UrlRequest request, CURL* easy)
            : transfer(std::move(request), *this, easy)
            , m_thread(thread)
            , m_id(id)
        {
        }
        void didSendBodyData(long long sent, long long total) override { post(BodySent { sent, total }); }
        void didReceiveResponse(UrlResponse response) override { post(std::move(response)); }
        void didReceiveData(std::string data) override { post(std::move(data)); }
        void post(Event event) { m_thread.post(m_id, std::move(event)); }
        TaskId id() const { return m_id; }

        CurlTransfer transfer;

    private:
        NetworkThread& m_thread;
        TaskId m_id;
    };

    enum class Turn { Stopping, Idle, Busy };

    void queue(Command command);
    void run();
    Turn takeCommands();
    bool hasCommands();
    void begin(Start start);
    void add(Task& task);
    void end(TaskId id);
    CURL* takeIdleHandle();
    void recycle(CURL* handle);
    void readCompletions();
    void completed(Task& task, CURLcode code);
    void fail(Task& task, const Error& error);
    void expireIdleTasks();
    int pollTimeoutMs() const;
    void post(TaskId id, Event event);
    bool flushEvents();
    void freeDelivered(std::unique_lock<std::mutex>& handedLock);
    bool spinForWork();
    bool mayPoll();
    void pollForWork();

    std::weak_ptr<CurlTransport> m_owner;
    std::vector<Outgoing> m_outbox; // Events of one turn of the loop, handed to the main run loop together.
    std::mutex m_handedMutex;
    std::vector<Outgoing> m_handed; // Handed to the main thread, not yet taken by a delivery.
    bool m_deliveryPosted = false;  // A delivery is on its way to take m_handed; another would find it empty.
    // Delivered on the main thread, freed here: glibc frees a block into the arena of the thread that
    // made it, under that arena's lock, so blocks freed on the other thread keep both threads waiting
    // on each other's arena.
    std::vector<Outgoing> m_delivered;
    std::vector<Outgoing> m_freeing; // Network thread only: m_delivered's batch while it is freed.
    bool m_asleep = false; // Under m_handedMutex: nothing would free m_delivered, so the main thread frees it.
    CURLM* m_multi;
    std::mutex m_mutex;
    std::vector<Command> m_commands;
    // Network thread only: the commands of a turn. The two vectors swap, keeping their room, so that
    // neither thread frees the other's block.
    std::vector<Command> m_taken;
    bool m_stopping = false;
    // Set under m_mutex with a command or the stop; read without it by the spin, which would otherwise
    // take the lock from the main thread queueing the very command it looks for.
    std::atomic<bool> m_hasWork { false };
    bool m_polling = false; // Blocked in curl's poll: a command must wake it; otherwise it looks by itself.
    std::unordered_map<TaskId, std::unique_ptr<Task>> m_tasks;
    std::unordered_map<CURL*, Task*> m_byHandle;
    // A new easy handle costs curl several allocations and buffers per request; a reset one keeps them.
    std::vector<CURL*> m_idleHandles;
    std::thread m_thread;
};

CurlTransport::NetworkThread::NetworkThread(std::weak_ptr<CurlTransport> owner)
    : m_owner(std::move(owner))
    , m_multi(curl_multi_init())
{
    curl_multi_setopt(m_multi, CURLMOPT_MAXCONNECTS, kIdleConnections);
    m_outbox.reserve(kOutboxCapacity);
    m_thread = std::thread([this] { run(); });
}

CurlTransport::NetworkThread::~NetworkThread()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_hasWork = true;
    }
    curl_multi_wakeup(m_multi);
    m_thread.join();
    for (auto& [handle, task] : m_byHandle)
        curl_multi_remove_handle(m_multi, handle);
    m_byHandle.clear();
    m_tasks.clear();
    for (CURL* handle : m_idleHandles)
        curl_easy_cleanup(handle);
    curl_multi_cleanup(m_multi);
}

void CurlTransport::NetworkThread::start(TaskId id, UrlRequest request)
{
    queue(Start { id, std::move(request) });
}

void CurlTransport::NetworkThread::cancel(TaskId id)
{
    queue(Cancel { id });
}

void CurlTransport::NetworkThread::queue(Command command)
{
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        m_commands.push_back(std::move(command));
        m_hasWork.store(true, std::memory_order_release);
        wake = std::exchange(m_polling, false); // Commands queued behind it are taken in the same wake-up.
    }
    if (wake)
        curl_multi_wakeup(m_multi);
}

void CurlTransport::NetworkThread::run()
{
    for (Turn turn = takeCommands(); turn != Turn::Stopping; turn = takeCommands()) {
        int running = 0;
        curl_multi_perform(m_multi, &running);
        readCompletions();
        expireIdleTasks();
        bool delivered = flushEvents();
        if ((delivered || turn == Turn::Busy) && spinForWork())
            continue;
        pollForWork();
    }
}

// Sleeps in curl's poll until a socket, a deadline or a command (through curl's wake-up) needs this thread.
void CurlTransport::NetworkThread::pollForWork()
{
    if (!mayPoll())
        return;
    {
        std::unique_lock handedLock(m_handedMutex);
        m_asleep = true;
        freeDelivered(handedLock);
    }
    curl_multi_poll(m_multi, nullptr, 0, pollTimeoutMs(), nullptr);
    {
        std::lock_guard handedLock(m_handedMutex);
        m_asleep = false;
    }
    std::lock_guard lock(m_mutex);
    m_polling = false;
}

// Decided under the lock that queue() takes: a command queued before this is seen here, and one queued
// after it wakes the poll.
bool CurlTransport::NetworkThread::mayPoll()
{
    std::lock_guard lock(m_mutex);
    m_polling = m_commands.empty() && !m_stopping;
    return m_polling;
}

// The main thread often answers an event with a new request at once (the next page, a renewal's
// restart), and a near server answers a request just sent within microseconds: a short look before
// sleeping saves the wake-up of this thread.
bool CurlTransport::NetworkThread::spinForWork()
{
    return spinWait([this] {
        int ready = 0;
        curl_multi_poll(m_multi, nullptr, 0, 0, &ready);
        return ready > 0 || hasCommands();
    });
}

bool CurlTransport::NetworkThread::hasCommands()
{
    return m_hasWork.load(std::memory_order_acquire);
}

CurlTransport::NetworkThread::Turn CurlTransport::NetworkThread::takeCommands()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return Turn::Stopping;
        m_taken.swap(m_commands);
        m_hasWork.store(false, std::memory_order_relaxed);
    }
    for (auto& command : m_taken) {
        if (auto* start = std::get_if<Start>(&command))
            begin(std::move(*start));
        else
            end(std::get<Cancel>(command).id);
    }
    Turn turn = m_taken.empty() ? Turn::Idle : Turn::Busy;
    m_taken.clear();
    return turn;
}

void CurlTransport::NetworkThread::begin(Start start)
{
    auto task = std::make_unique<Task>(*this, start.id, std::move(start.request), takeIdleHandle());
    auto& added = *task;
    m_tasks.emplace(start.id, std::move(task));
    add(added);
}

void CurlTransport::NetworkThread::add(Task& task)
{
    auto prepared = task.transfer.prepare();
    if (prepared.isError())
        return fail(task, prepared.error());
    m_byHandle[task.transfer.handle()] = &task;
    curl_multi_add_handle(m_multi, task.transfer.handle());
}

void CurlTransport::NetworkThread::end(TaskId id)
{
    auto found = m_tasks.find(id);
    if (found == m_tasks.end())
        return;
    if (CURL* handle = found->second->transfer.handle(); handle && m_byHandle.erase(handle))
        curl_multi_remove_handle(m_multi, handle);
    recycle(found->second->transfer.releaseHandle());
    m_tasks.erase(found);
}

CURL* CurlTransport::NetworkThread::takeIdleHandle()
{
    if (m_idleHandles.empty())
        return nullptr;
    CURL* handle = m_idleHandles.back();
    m_idleHandles.pop_back();
    return handle;
}

// The handle keeps the finished request's options until the next transfer's prepare() resets it.
void CurlTransport::NetworkThread::recycle(CURL* handle)
{
    if (!handle)
        return;
    if (m_idleHandles.size() < kIdleHandles)
        m_idleHandles.push_back(handle);
    else
        curl_easy_cleanup(handle);
}

void CurlTransport::NetworkThread::readCompletions()
{
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        auto found = m_byHandle.find(message->easy_handle);
        if (found == m_byHandle.end())
            continue;
        Task& task = *found->second;
        CURLcode code = message->data.result;
        m_byHandle.erase(found);
        curl_multi_remove_handle(m_multi, task.transfer.handle());
        completed(task, code);
    }
}

void CurlTransport::NetworkThread::completed(Task& task, CURLcode code)
{
    switch (task.transfer.complete(code)) {
    case CurlTransfer::Next::FollowRedirect:
        return add(task);
    case CurlTransfer::Next::Failed:
        return fail(task, task.transfer.error());
    case CurlTransfer::Next::Finished:
        task.post(Finished {});
        return end(task.id());
    }
}

void CurlTransport::NetworkThread::fail(Task& task, const Error& error)
{
    task.post(error);
    end(task.id());
}

void CurlTransport::NetworkThread::expireIdleTasks()
{
    auto now = CurlTransfer::Clock::now();
    std::vector<Task*> expired;
    for (auto& [handle, task] : m_byHandle) {
        if (task->transfer.deadline() <= now)
            expired.push_back(task);
    }
    for (Task* task : expired)
        fail(*task, makeUrlError(UrlErrorCode::TimedOut));
}

int CurlTransport::NetworkThread::pollTimeoutMs() const
{
    auto now = CurlTransfer::Clock::now();
    auto wait = std::chrono::milliseconds(10000);
    for (const auto& [handle, task] : m_byHandle)
        wait = std::min(wait, std::chrono::ceil<std::chrono::milliseconds>(task->transfer.deadline() - now));
    return static_cast<int>(std::max<long long>(wait.count(), 0));
}

void CurlTransport::NetworkThread::post(TaskId id, Event event)
{
    m_outbox.push_back({ id, std::move(event) });
}

// While the main thread has not yet taken what earlier turns handed over, this turn's events join them:
// one delivery, one wake-up at most, however many turns the main thread falls behind. The batches'
// vectors go round between the two threads, keeping their room.
bool CurlTransport::NetworkThread::flushEvents()
{
    if (m_outbox.empty())
        return false;
    bool post = false;
    {
        std::unique_lock lock(m_handedMutex);
        appendBatch(m_handed, m_outbox);
        post = !std::exchange(m_deliveryPosted, true);
        freeDelivered(lock);
    }
    m_outbox.clear();
    if (post)
        RunLoop::main().post(Delivery(m_owner));
    return true;
}

// Takes the delivered batch under the lock and frees it outside.
void CurlTransport::NetworkThread::freeDelivered(std::unique_lock<std::mutex>& handedLock)
{
    if (m_delivered.empty())
        return;
    m_freeing.swap(m_delivered);
    handedLock.unlock();
    m_freeing.clear();
}

void CurlTransport::NetworkThread::takeHandedEvents(std::vector<Outgoing>& events)
{
    std::lock_guard lock(m_handedMutex);
    m_deliveryPosted = false;
    m_handed.swap(events);
}

// While this thread sleeps nothing would free the batch (a reply's chunks may be large), and the
// main thread frees it without waiting on this thread's arena.
void CurlTransport::NetworkThread::giveBackDelivered(std::vector<Outgoing>& events)
{
    std::unique_lock lock(m_handedMutex);
    if (m_asleep) {
        lock.unlock();
        events.clear();
        return;
    }
    appendBatch(m_delivered, events);
    lock.unlock();
    events.clear(); // Moved-from shells only.
}

void CurlTransport::NetworkThread::deliveryDropped()
{
    std::lock_guard lock(m_handedMutex);
    m_deliveryPosted = false;
}

CurlTransport::Delivery::State::~State()
{
    if (ran)
        return;
    if (auto transport = owner.lock(); transport && transport->m_thread)
        transport->m_thread->deliveryDropped();
}

std::shared_ptr<CurlTransport> CurlTransport::shared()
{
    // Never destroyed: the network thread may still post while the process exits.
    static auto* transport = new std::shared_ptr<CurlTransport>(std::make_shared<CurlTransport>());
    return *transport;
}

CurlTransport::CurlTransport()
{
    initializeCurlOnce();
}

CurlTransport::~CurlTransport() = default;

UrlTransport::TaskId CurlTransport::start(UrlRequest request, std::shared_ptr<UrlTransportClient> client)
{
    if (!m_thread)
        m_thread = std::make_unique<NetworkThread>(weak_from_this());
    TaskId id = m_nextTask++;
    m_clients.emplace(id, std::move(client));
    m_thread->start(id, std::move(request));
    return id;
}

void CurlTransport::cancel(TaskId task)
{
    auto found = m_clients.find(task);
    if (found == m_clients.end())
        return;
    auto client = std::move(found->second); // Released after the map is consistent again.
    m_clients.erase(found);
    m_thread->cancel(task);
}

// Each event is moved out before its client hears of it: a delivery nested in the callback may
// append to m_waiting and so move its elements.
void CurlTransport::deliverHandedEvents()
{
    takeHandedEvents();
    std::size_t bytes = 0;
    while (m_nextWaiting < m_waiting.size() && bytes < kDeliveredBytesPerTurn) {
        Outgoing next = std::move(m_waiting[m_nextWaiting++]);
        if (const auto* data = std::get_if<std::string>(&next.event))
            bytes += data->size();
        deliver(next.id, next.event);
        m_delivered.push_back(std::move(next));
    }
    if (m_nextWaiting < m_waiting.size()) {
        RunLoop::main().post(Delivery(weak_from_this())); // The rest behind what else waits.
    } else {
        m_waiting.clear();
        m_nextWaiting = 0;
    }
    m_thread->giveBackDelivered(m_delivered);
}

void CurlTransport::takeHandedEvents()
{
    m_thread->takeHandedEvents(m_taken);
    appendBatch(m_waiting, m_taken);
    m_taken.clear();
}

void CurlTransport::deliver(TaskId task, Event& event)
{
    auto found = m_clients.find(task);
    if (found == m_clients.end())
        return;
    auto client = found->second;
    if (std::holds_alternative<Finished>(event) || std::holds_alternative<Error>(event))
        m_clients.erase(found);
    std::visit(EventDispatch { *client }, event);
}

Result<UrlReply> CurlTransport::sendSynchronously(const UrlRequest& request)
{
    initializeCurlOnce();
    ReplyCollector collector;
    CurlTransfer transfer(request, collector);
    for (;;) {
        KIT_TRY(transfer.prepare());
        // Without the multi loop's idle watch, curl's low-speed limit stands in for it (whole seconds).
        curl_easy_setopt(transfer.handle(), CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(transfer.handle(), CURLOPT_LOW_SPEED_TIME, static_cast<long>(std::ceil(request.timeoutInterval)));
        if (auto left = transfer.secondsLeft())
            curl_easy_setopt(transfer.handle(), CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(*left * 1000)));
        switch (transfer.complete(curl_easy_perform(transfer.handle()))) {
        case CurlTransfer::Next::FollowRedirect:
            continue;
        case CurlTransfer::Next::Failed:
            return transfer.error();
        case CurlTransfer::Next::Finished:
            return std::move(collector.reply);
        }
    }
}

} // namespace kit
