#include "kit/net/CurlTransport.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Log.h"
#include "kit/net/CurlLibrary.h"
#include "kit/net/UrlError.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include <sys/eventfd.h>
#include <unistd.h>

namespace kit {

namespace {

// Easy handles kept for reuse: enough for the requests an app keeps running at once.
constexpr std::size_t kIdleHandles = 16;
// Idle connections kept open, as many as the requests an app keeps running at once. Left to itself
// curl keeps four per request still running, so the end of a burst (the last pictures of a list)
// closes the connections the next burst would have used.
constexpr long kIdleConnections = 16;
// Room for the events of a turn (a response, a chunk and the finish of several requests).
constexpr std::size_t kWaitingCapacity = 32;
// How much earlier than curl's deadline its call may come, as a share of the time to it.
constexpr double kEarlyCurlCallShare = 0.05;
// The reply bytes one delivery hands to clients before the loop turns again: what arrived while
// the main thread was busy (pictures of megabytes) comes in slices, and input waits for one slice
// (a client that streams a reply to a file writes a slice at a time).
constexpr std::size_t kDeliveredBytesPerTurn = 256u << 10;

double secondsUntil(CurlTransfer::Clock::time_point when)
{
    return std::max(0.0, std::chrono::duration<double>(when - CurlTransfer::Clock::now()).count());
}

// Collects a whole reply for the synchronous variant.
class ReplyCollector final : public CurlTransfer::Sink {
public:
    explicit ReplyCollector(std::uint64_t maximumBytes)
        : m_body(true, maximumBytes)
    {
    }
    void didSendBodyData(long long, long long) override { }
    void didReceiveResponse(UrlResponse&& response) override
    {
        m_body.expect(response.expectedContentLength);
        m_response = std::move(response);
    }
    void didReceiveData(std::string_view data) override { m_body.append(data); }
    UrlReply take() { return { std::move(m_response), m_body.take() }; }

private:
    UrlResponse m_response;
    ReplyBody m_body;
};

} // namespace

template<typename What>
void CurlTransport::post(TaskId id, What&& what)
{
    m_waiting.emplace_back(id, std::forward<What>(what));
}

// One request: its transfer's events wait under its id until they are handed to its client.
class CurlTransport::Task final : public CurlTransfer::Sink {
public:
    Task(CurlTransport& transport, TaskId id, UrlRequest&& request, CURL* easy, std::shared_ptr<UrlTransportClient> to)
        : body(std::make_shared<ReplyBody>(request.gathersReplyBody, request.maximumReplyBytes))
        , transfer(std::move(request), *this, easy)
        , client(std::move(to))
        , m_transport(transport)
        , m_id(id)
    {
    }
    void didSendBodyData(long long sent, long long total) override { post(BodySent { sent, total }); }
    void didReceiveResponse(UrlResponse&& response) override
    {
        body->expect(response.expectedContentLength);
        post(std::move(response));
    }
    bool defersData(std::size_t bytes) override { return m_transport.defers(*this, bytes); }
    void didReceiveData(std::string_view data) override
    {
        turnBytes += data.size();
        body->append(data);
        post(BodyArrived { data.size() });
    }
    template<typename What>
    void post(What&& what)
    {
        m_transport.post(m_id, std::forward<What>(what));
    }
    TaskId id() const { return m_id; }
    static Task& of(CURL* handle) { return static_cast<Task&>(CurlTransfer::of(handle).sink()); }

    // Shared with a delivery under way, so that a client that cancels while it holds a view of the
    // body does not free it under itself.
    std::shared_ptr<ReplyBody> body;
    CurlTransfer transfer;
    std::shared_ptr<UrlTransportClient> client;
    bool running = false; // The transfer is in the multi handle.
    bool paused = false;  // Until the next turn; curl holds the chunk it offered last.
    std::uint64_t turn = 0;
    std::size_t turnBytes = 0; // Body bytes read in `turn`.

private:
    CurlTransport& m_transport;
    TaskId m_id;
};

// Posted to the main run loop for events that may not be handed over where they arose. Should the
// loop drop it unrun (a reset), the next events post another rather than wait for this one.
class CurlTransport::Delivery {
public:
    explicit Delivery(std::weak_ptr<CurlTransport> owner)
        : m_state(std::make_shared<State>(std::move(owner)))
    {
    }
    void operator()() const
    {
        m_state->ran = true;
        if (auto transport = m_state->owner.lock()) {
            transport->m_deliveryPosted = false;
            transport->deliverWaiting();
        }
    }

private:
    struct State {
        explicit State(std::weak_ptr<CurlTransport> from)
            : owner(std::move(from))
        {
        }
        ~State()
        {
            if (auto transport = owner.lock(); transport && !ran)
                transport->m_deliveryPosted = false;
        }
        std::weak_ptr<CurlTransport> owner;
        bool ran = false;
    };
    std::shared_ptr<State> m_state; // Shared by the copies the run loop makes.
};

// Calls the client's operation that matches one event.
struct CurlTransport::EventDispatch {
    void operator()(BodySent& sent) const { client.transportDidSendBodyData(sent.sent, sent.total); }
    void operator()(UrlResponse& response) const { client.transportDidReceiveResponse(std::move(response)); }
    void operator()(BodyArrived arrived) const
    {
        body.lend(arrived.bytes, [this](std::string_view chunk) { client.transportDidReceiveData(chunk); });
    }
    void operator()(Finished) const { client.transportDidFinish(body.take()); }
    void operator()(const Error& error) const { client.transportDidFail(error); }
    UrlTransportClient& client;
    ReplyBody& body;
};

std::shared_ptr<CurlTransport> CurlTransport::shared()
{
    // Never destroyed: clients may still hold connections while the process exits.
    static auto* transport = new std::shared_ptr<CurlTransport>(std::make_shared<CurlTransport>());
    return *transport;
}

CurlTransport::CurlTransport()
    : m_loop(RunLoop::main())
    , m_loopResets(RunLoop::main().resetCount())
{
    m_waiting.reserve(kWaitingCapacity);
    m_resumeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_resumeFd < 0)
        log::warning("http: no eventfd; a turn of the loop reads what curl reads");
}

CurlTransport::~CurlTransport()
{
    m_loop.cancel(m_curlTimer);
    m_loop.cancel(m_deadlineTimer);
    m_loop.removeBeforeWaitingObserver(m_turnObserver);
    m_loop.unwatch(m_resumeWatch);
    for (auto& [socket, watched] : m_sockets)
        m_loop.unwatch(watched.watch);
    if (m_multi) { // Otherwise curl never held anything of ours.
        curl().multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, nullptr);
        curl().multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, nullptr);
        for (auto& [id, task] : m_tasks) {
            if (task.running)
                curl().multi_remove_handle(m_multi, task.transfer.handle());
        }
        m_tasks.clear();
        for (CURL* handle : m_idleHandles)
            curl().easy_cleanup(handle);
        curl().multi_cleanup(m_multi);
    }
    if (m_resolvedForTesting)
        curl().slist_free_all(m_resolvedForTesting);
    if (m_resumeFd >= 0)
        close(m_resumeFd);
}

UrlTransport::TaskId CurlTransport::start(UrlRequest request, std::shared_ptr<UrlTransportClient> client)
{
    attachToRunLoop();
    TaskId id = m_nextTask++;
    if (!m_multi && CurlLibrary::isLoadingInBackground()) {
        m_unstarted.push_back({ id, std::move(request), std::move(client) });
        if (m_unstarted.size() == 1)
            startWhenCurlIsLoaded();
        return id;
    }
    std::size_t waiting = m_waiting.size();
    startUnstarted(); // Before this one, in the order they came.
    begin(id, std::move(request), std::move(client));
    if (m_waiting.size() > waiting)
        deliverLater(); // A request that cannot be set up fails once start() has returned.
    return id;
}

// The requests of a start come while curl is still being loaded, and the screens they were made
// for go on being built meanwhile: the requests start on the loop once it is loaded.
void CurlTransport::startWhenCurlIsLoaded()
{
    DispatchQueue::global().async([weak = weak_from_this()] {
        (void)curl();
        RunLoop::main().post([weak] {
            if (auto self = weak.lock()) {
                std::size_t waiting = self->m_waiting.size();
                self->startUnstarted();
                if (self->m_waiting.size() > waiting)
                    self->deliverLater();
            }
        });
    });
}

void CurlTransport::startUnstarted()
{
    for (auto& unstarted : std::exchange(m_unstarted, {}))
        begin(unstarted.id, std::move(unstarted.request), std::move(unstarted.client));
}

void CurlTransport::openMulti()
{
    m_multi = curl().multi_init();
    curl().multi_setopt(m_multi, CURLMOPT_MAXCONNECTS, kIdleConnections);
    curl().multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlTransport::onSocket);
    curl().multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl().multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlTransport::onTimer);
    curl().multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
}

void CurlTransport::cancel(TaskId task)
{
    if (std::erase_if(m_unstarted, [task](const Unstarted& unstarted) { return unstarted.id == task; }) > 0)
        return;
    auto found = m_tasks.find(task);
    if (found == m_tasks.end())
        return;
    end(found->second);
    auto client = std::move(found->second.client); // Released after the map is consistent again.
    m_tasks.erase(found);
}

void CurlTransport::resolveForTesting(const std::string& host, int port, const std::string& address)
{
    auto entry = host + ":" + std::to_string(port) + ":" + address;
    m_resolvedForTesting = curl().slist_append(m_resolvedForTesting, entry.c_str());
}

int CurlTransport::onSocket(CURL*, curl_socket_t socket, int what, void* self, void*)
{
    static_cast<CurlTransport*>(self)->watchSocket(socket, what);
    return 0;
}

int CurlTransport::onTimer(CURLM*, long timeoutMs, void* self)
{
    static_cast<CurlTransport*>(self)->setCurlTimer(timeoutMs);
    return 0;
}

// A socket curl lets go of is paused rather than unwatched: curl hands a kept connection back for
// each request on it, and its watch then only takes up its events again.
void CurlTransport::watchSocket(curl_socket_t socket, int what)
{
    unsigned events = what == CURL_POLL_REMOVE
        ? 0u
        : (what & CURL_POLL_IN ? RunLoop::Readable : 0u) | (what & CURL_POLL_OUT ? RunLoop::Writable : 0u);
    auto found = m_sockets.find(socket);
    if (found == m_sockets.end()) {
        if (events != 0)
            m_sockets.emplace(socket, Watched { watchOnLoop(socket, events), events });
        return;
    }
    if (found->second.events == events)
        return;
    found->second.events = events;
    m_loop.setWatchedEvents(found->second.watch, events);
}

RunLoop::WatchId CurlTransport::watchOnLoop(curl_socket_t socket, unsigned events)
{
    return m_loop.watch(socket, events, [this, socket](unsigned ready) {
        drive(socket,
            (ready & RunLoop::Readable ? CURL_CSELECT_IN : 0) | (ready & RunLoop::Writable ? CURL_CSELECT_OUT : 0));
    });
}

// Curl asks for a call after `timeoutMs` (0: as soon as the loop turns; -1: none), never from
// inside its own calls: the call is a task of the loop, moved rather than made anew as curl's
// next deadline changes. A call already set a little before the new deadline stays: curl's deadline
// (the connect time-out of the oldest transfer) moves on with nearly every request, and curl called
// early only tells its deadline again.
void CurlTransport::setCurlTimer(long timeoutMs)
{
    if (timeoutMs < 0) {
        m_loop.cancel(std::exchange(m_curlTimer, 0));
        return;
    }
    if (timeoutMs == 0 && m_holdingCurlCall) {
        m_curlDueNow = true;
        return;
    }
    double seconds = static_cast<double>(timeoutMs) / 1000;
    double now = Clock::current().monotonic();
    double due = now + seconds;
    bool setEarlyEnough = m_curlDue <= due && (m_curlDue <= now || due - m_curlDue <= seconds * kEarlyCurlCallShare);
    if (m_curlTimer != 0 && setEarlyEnough)
        return;
    m_curlDue = due;
    if (m_curlTimer != 0 && m_loop.reschedule(m_curlTimer, seconds))
        return;
    m_curlTimer = m_loop.postAfter(seconds, [this] {
        m_curlTimer = 0;
        drive(CURL_SOCKET_TIMEOUT, 0);
        if (m_curlTimer == 0)
            askCurlForItsTimer(); // Curl need not repeat a deadline it has told already.
    });
}

void CurlTransport::askCurlForItsTimer()
{
    long timeoutMs = -1;
    if (m_multi && curl().multi_timeout(m_multi, &timeoutMs) == CURLM_OK)
        setCurlTimer(timeoutMs);
}

// A reset of the loop (between tests) drops its watches and tasks; transfers still running go on.
void CurlTransport::attachToRunLoop()
{
    bool reset = m_loop.resetCount() != m_loopResets;
    if (m_turnObserver == 0 || reset)
        watchTurns();
    if (!reset)
        return;
    m_loopResets = m_loop.resetCount();
    for (auto& [socket, watched] : m_sockets)
        watched.watch = watchOnLoop(socket, watched.events);
    m_curlTimer = 0;
    setCurlTimer(0); // Curl takes its timers up again from there.
    m_deadlineTimer = 0;
    for (auto& [id, task] : m_tasks) {
        if (task.running)
            armDeadline(task.transfer.deadline());
    }
}

void CurlTransport::watchTurns()
{
    m_turnObserver = m_loop.addBeforeWaitingObserver([this] { turnEnded(); });
    if (m_resumeFd >= 0)
        m_resumeWatch = m_loop.watchReadable(m_resumeFd, [this] { resumePaused(); });
}

// A transfer reads at least a chunk a turn, however many share the turn.
bool CurlTransport::defers(Task& task, std::size_t bytes)
{
    if (task.paused)
        return true;
    if (task.turn != m_turn) {
        task.turn = m_turn;
        task.turnBytes = 0;
    }
    std::size_t share = kBodyBytesPerTurn / std::max<std::size_t>(m_tasks.size(), 1);
    if (task.turnBytes == 0 || task.turnBytes + bytes <= share || m_resumeFd < 0)
        return false;
    task.paused = true;
    m_paused.push_back(task.id());
    return true;
}

// Paused transfers make the resume descriptor ready, so that the loop does not sleep but resumes
// them as it looks at its descriptors, together with the sockets and the display ready by then. (A
// task posted to resume them would run before the loop looked at any descriptor again.)
void CurlTransport::turnEnded()
{
    ++m_turn;
    std::uint64_t one = 1;
    if (!m_paused.empty() && write(m_resumeFd, &one, sizeof one) < 0) {
        // EAGAIN: the counter is full, so the descriptor is ready already.
    }
}

void CurlTransport::resumePaused()
{
    std::uint64_t count = 0;
    if (read(m_resumeFd, &count, sizeof count) < 0) {
        // EAGAIN: a nested loop resumed them already.
    }
    auto paused = std::exchange(m_paused, {});
    m_holdingCurlCall = true;
    for (TaskId id : paused) {
        if (auto found = m_tasks.find(id); found != m_tasks.end())
            resume(found->second);
    }
    m_holdingCurlCall = false;
    if (std::exchange(m_curlDueNow, false))
        runCurlNow();
    if (!m_deliveryPosted)
        deliverWaiting();
}

// Curl hands the chunk it kept over first, within the new turn's share, and reads on when it is
// called next.
void CurlTransport::resume(Task& task)
{
    if (!task.running || !std::exchange(task.paused, false))
        return;
    if (CURLcode code = curl().easy_pause(task.transfer.handle(), CURLPAUSE_CONT); code != CURLE_OK)
        stopRunning(task, code); // The kept chunk passed the reply's cap.
}

void CurlTransport::drive(curl_socket_t socket, int events)
{
    if (!m_multi)
        return;
    int running = 0;
    curl().multi_socket_action(m_multi, socket, events, &running);
    readCompletions();
    if (!m_deliveryPosted)
        deliverWaiting();
}

// The request is moved once, into the task's transfer, made in place in the map.
void CurlTransport::begin(TaskId id, UrlRequest&& request, std::shared_ptr<UrlTransportClient> client)
{
    if (!m_multi)
        openMulti();
    auto entry = m_tasks.try_emplace(id, *this, id, std::move(request), takeIdleHandle(), std::move(client)).first;
    add(entry->second);
}

void CurlTransport::add(Task& task)
{
    auto prepared = task.transfer.prepare();
    if (prepared.isError())
        return fail(task, prepared.error());
    if (m_resolvedForTesting) {
        curl().easy_setopt(task.transfer.handle(), CURLOPT_RESOLVE, m_resolvedForTesting);
        task.transfer.markHandleDirty();
    }
    task.running = true;
    m_holdingCurlCall = true;
    curl().multi_add_handle(m_multi, task.transfer.handle());
    m_holdingCurlCall = false;
    armDeadline(task.transfer.deadline());
    if (std::exchange(m_curlDueNow, false))
        runCurlNow();
}

void CurlTransport::runCurlNow()
{
    int running = 0;
    curl().multi_socket_action(m_multi, CURL_SOCKET_TIMEOUT, 0, &running);
    readCompletions();
}

// The task stays until its last event has been handed over; its handle goes back to the idle ones,
// but for one that may still hold a chunk of its reply.
void CurlTransport::end(Task& task)
{
    if (std::exchange(task.running, false))
        curl().multi_remove_handle(m_multi, task.transfer.handle());
    CURL* handle = task.transfer.releaseHandle();
    if (std::exchange(task.paused, false))
        curl().easy_cleanup(handle);
    else
        recycle(handle);
}

CURL* CurlTransport::takeIdleHandle()
{
    if (m_idleHandles.empty())
        return nullptr;
    CURL* handle = m_idleHandles.back();
    m_idleHandles.pop_back();
    return handle;
}

// The handle keeps the finished request's options until the next transfer's prepare() resets it.
void CurlTransport::recycle(CURL* handle)
{
    if (!handle)
        return;
    if (m_idleHandles.size() < kIdleHandles)
        m_idleHandles.push_back(handle);
    else
        curl().easy_cleanup(handle);
}

void CurlTransport::readCompletions()
{
    int left = 0;
    while (CURLMsg* message = curl().multi_info_read(m_multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        stopRunning(Task::of(message->easy_handle), message->data.result);
    }
}

void CurlTransport::stopRunning(Task& task, CURLcode code)
{
    task.running = false;
    curl().multi_remove_handle(m_multi, task.transfer.handle());
    completed(task, code);
}

void CurlTransport::completed(Task& task, CURLcode code)
{
    switch (task.transfer.complete(code)) {
    case CurlTransfer::Next::FollowRedirect:
        return add(task);
    case CurlTransfer::Next::Failed:
        return fail(task, task.transfer.error());
    case CurlTransfer::Next::Finished:
        task.post(Finished {});
        return end(task);
    }
}

void CurlTransport::fail(Task& task, const Error& error)
{
    task.post(error);
    end(task);
}

// One timer for the earliest idle or total time-out of the running transfers. Their deadlines only
// move later as bytes arrive, so a timer set for an earlier one looks again when it fires.
void CurlTransport::armDeadline(CurlTransfer::Clock::time_point deadline)
{
    if (m_deadlineTimer != 0 && m_deadlineAt <= deadline)
        return;
    m_loop.cancel(std::exchange(m_deadlineTimer, 0));
    m_deadlineAt = deadline;
    m_deadlineTimer = m_loop.postAfter(secondsUntil(deadline), [this] {
        m_deadlineTimer = 0;
        expireIdleTasks();
        if (!m_deliveryPosted)
            deliverWaiting();
    });
}

void CurlTransport::expireIdleTasks()
{
    auto now = CurlTransfer::Clock::now();
    std::vector<Task*> expired;
    for (auto& [id, task] : m_tasks) {
        if (!task.running)
            continue;
        if (task.transfer.deadline() <= now)
            expired.push_back(&task);
        else
            armDeadline(task.transfer.deadline());
    }
    for (Task* task : expired)
        fail(*task, makeUrlError(UrlErrorCode::TimedOut));
}

// Each event is moved out before its client hears of it: a delivery nested in the callback may
// append to m_waiting and so move its elements.
void CurlTransport::deliverWaiting()
{
    std::size_t bytes = 0;
    while (m_nextWaiting < m_waiting.size() && bytes < kDeliveredBytesPerTurn) {
        Outgoing next = std::move(m_waiting[m_nextWaiting++]);
        if (const auto* arrived = std::get_if<BodyArrived>(&next.event))
            bytes += arrived->bytes;
        deliver(next.id, next.event);
    }
    if (m_nextWaiting < m_waiting.size()) {
        deliverLater(); // The rest behind what else waits.
    } else {
        m_waiting.clear();
        m_nextWaiting = 0;
    }
}

void CurlTransport::deliverLater()
{
    if (!std::exchange(m_deliveryPosted, true))
        m_loop.post(Delivery(weak_from_this()));
}

void CurlTransport::deliver(TaskId task, Event& event)
{
    auto found = m_tasks.find(task);
    if (found == m_tasks.end())
        return;
    auto client = found->second.client;
    auto body = found->second.body;
    if (std::holds_alternative<Finished>(event) || std::holds_alternative<Error>(event))
        m_tasks.erase(found); // Its transfer has ended.
    std::visit(EventDispatch { *client, *body }, event);
}

Result<UrlReply> CurlTransport::sendSynchronously(const UrlRequest& request)
{
    ReplyCollector collector(request.maximumReplyBytes);
    CurlTransfer transfer(UrlRequest(request), collector);
    for (;;) {
        KIT_TRY(transfer.prepare());
        transfer.markHandleDirty();
        // Without the multi loop's idle watch, curl's low-speed limit stands in for it (whole seconds).
        curl().easy_setopt(transfer.handle(), CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl().easy_setopt(transfer.handle(), CURLOPT_LOW_SPEED_TIME,
            static_cast<long>(std::ceil(request.timeoutInterval)));
        if (auto left = transfer.secondsLeft())
            curl().easy_setopt(transfer.handle(), CURLOPT_TIMEOUT_MS, std::max(1L, static_cast<long>(*left * 1000)));
        switch (transfer.complete(curl().easy_perform(transfer.handle()))) {
        case CurlTransfer::Next::FollowRedirect:
            continue;
        case CurlTransfer::Next::Failed:
            return transfer.error();
        case CurlTransfer::Next::Finished:
            return collector.take();
        }
    }
}

} // namespace kit
