/*
 * Turns each started request into events on the main run loop: the request is recorded, a scripted
 * reply is chosen, and then upload progress, response head, body chunks and finish, or a single
 * failure, are queued under one task id. Queued events find their client through the pending
 * table, so removing a task's entry silences whatever is still queued for it. Synchronous requests
 * share the recording, matching and error checks but return their answer at once. The mutex guards
 * the script and the log, which those calls reach from other threads; the pending table is used
 * without it, so start, cancel and delivery have to share one thread.
 */
#include "kit/testing/FakeTransport.h"

#include "kit/foundation/RunLoop.h"
#include "kit/net/CookieStore.h"
#include "kit/net/UrlTransport.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace kit::testing {

std::optional<std::string> formField(const std::string& body, const std::string& name)
{
    // The name has to be directly followed by the blank line that ends the part's headers, so a
    // part with a filename or a Content-Type after its name is not found.
    std::string head = "name=\"" + name + "\"\r\n\r\n";
    auto at = body.find(head);
    if (at == std::string::npos)
        return std::nullopt;
    at += head.size();
    // The value runs to the next line break. Without one, find gives npos and the length npos - at
    // still reaches the end of the body.
    return body.substr(at, body.find("\r\n", at) - at);
}

FakeReply FakeReply::json(std::string body, int status)
{
    return bytes(std::move(body), "application/json", status);
}

FakeReply FakeReply::bytes(std::string body, std::string contentType, int status)
{
    FakeReply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.headers.set("Content-Type", std::move(contentType));
    return reply;
}

// Status and body keep their defaults, since an error ends the task before a response is built
// from them.
FakeReply FakeReply::failure(UrlErrorCode code)
{
    FakeReply reply;
    reply.error = code;
    return reply;
}

FakeReply& FakeReply::withStatus(int code)
{
    status = code;
    return *this;
}

FakeReply& FakeReply::withHeader(std::string name, std::string value)
{
    headers.add(std::move(name), std::move(value));
    return *this;
}

FakeReply& FakeReply::inChunksOf(std::size_t bytes)
{
    chunkSize = bytes;
    return *this;
}

FakeReply& FakeReply::after(double seconds)
{
    delay = seconds;
    return *this;
}

// Posted events hold the backend weakly through weak_from_this, so those still queued when it is
// destroyed do nothing.
class FakeTransport::Backend final : public UrlTransport, public std::enable_shared_from_this<Backend> {
public:
    TaskId start(UrlRequest request, std::shared_ptr<UrlTransportClient> client) override;
    void cancel(TaskId task) override;
    Result<UrlReply> sendSynchronously(const UrlRequest& request) override;

    struct Route {
        std::string method;
        std::string path;
        // Holds at least one reply whenever the mutex is free; replyFor calls front() without
        // checking.
        std::deque<FakeReply> replies;
        bool lastUsed = false; // The last reply has answered at least once.
    };

    mutable std::mutex mutex; // Synchronous requests come from other threads.
    std::vector<Route> routes;
    Responder responder;
    std::vector<FakeRequest> log;
    std::size_t uploadChunkSize = 64 * 1024;

    std::size_t pendingCount() const { return m_pending.size(); }

private:
    using Event = std::function<void(UrlTransportClient&)>;
    struct Pending {
        std::shared_ptr<UrlTransportClient> client;
        // Ids stay here after their event has run, so cancel may also pass the run loop tasks that
        // are already over.
        std::vector<RunLoop::TaskId> posted;
    };

    FakeRequest record(const UrlRequest& request);
    FakeReply replyFor(const FakeRequest& request);
    static std::optional<UrlErrorCode> outcomeError(const UrlRequest& request, const FakeReply& reply);
    static double timeLimit(const UrlRequest& request);
    void schedule(TaskId id, const UrlRequest& request, FakeReply reply);
    void scheduleUpload(TaskId id, const std::string& body);
    void scheduleReply(TaskId id, const UrlRequest& request, FakeReply reply);
    void post(TaskId id, double delay, Event event, bool last = false);
    void deliver(TaskId id, const Event& event, bool last);

    std::unordered_map<TaskId, Pending> m_pending;
    TaskId m_nextTask = 1;
};

// Logs the request as a server would see it: when it handles cookies and has no Cookie field of
// its own, the stored cookies are added to the copy, so that tests and responders see them. A
// request without a URL is logged with an empty url and path.
FakeRequest FakeTransport::Backend::record(const UrlRequest& request)
{
    FakeRequest recorded { request.httpMethod, request.url ? request.url->absoluteString() : std::string(),
        request.url ? request.url->path() : std::string(), request.url ? request.url->query() : std::nullopt,
        request.headers, request.body, request.timeoutInterval, request.followsRedirects };
    if (request.handlesCookies && request.url && !recorded.headers.contains("Cookie")) {
        if (auto cookies = CookieStore::shared().cookieHeaderForUrl(*request.url))
            recorded.headers.set("Cookie", *cookies);
    }
    std::lock_guard lock(mutex);
    log.push_back(recorded);
    return recorded;
}

// Routes are tried in the order they were first scripted and the first match wins, so a "*" route
// added early hides an exact one added later. With replies A and B on one route, the first request
// takes A off the queue and the second gets B, which stays for the requests after it.
FakeReply FakeTransport::Backend::replyFor(const FakeRequest& request)
{
    std::unique_lock lock(mutex);
    for (auto& route : routes) {
        bool methodMatches = route.method == "*" || route.method == request.method;
        if (methodMatches && (route.path == "*" || route.path == request.path)) {
            FakeReply reply = route.replies.front();
            if (route.replies.size() > 1)
                route.replies.pop_front();
            else
                route.lastUsed = true;
            return reply;
        }
    }
    // The responder is copied and then called without the lock, so it may itself call requests()
    // or respond(), which take the same non-recursive mutex.
    auto function = responder;
    lock.unlock();
    return function ? function(request) : FakeReply::bytes("", "text/html", 404);
}

// The first check that fails decides. A scripted failure whose delay reaches the time limit
// therefore reports a time-out instead of its own code.
std::optional<UrlErrorCode> FakeTransport::Backend::outcomeError(const UrlRequest& request, const FakeReply& reply)
{
    if (!request.url)
        return UrlErrorCode::BadUrl;
    if (!request.url->isHttp())
        return UrlErrorCode::UnsupportedUrl;
    // A limit of 0 or less means none. Reaching the limit is enough: with a limit of 10, a delay
    // of 10 times out and one of 9.9 answers.
    if (auto limit = timeLimit(request); limit > 0 && reply.delay >= limit)
        return UrlErrorCode::TimedOut;
    if (!reply.error && reply.body.size() > request.maximumReplyBytes)
        return UrlErrorCode::DataLengthExceedsMaximum;
    return reply.error;
}

// The request's idle time-out, or the time its whole transfer may take when that is shorter: a
// scripted reply does not trickle, so both count from the start.
double FakeTransport::Backend::timeLimit(const UrlRequest& request)
{
    double limit = request.timeoutInterval;
    // An idle limit of 60 with a total of 20 gives 20; an idle limit of 0 with a total of 20 also
    // gives 20, since 0 stands for no limit.
    if (request.totalTimeoutInterval > 0 && (limit <= 0 || request.totalTimeoutInterval < limit))
        limit = request.totalTimeoutInterval;
    return limit;
}

UrlTransport::TaskId FakeTransport::Backend::start(UrlRequest request, std::shared_ptr<UrlTransportClient> client)
{
    TaskId id = m_nextTask++;
    // The entry has to exist before anything is scheduled, because post() adds its run loop ids to
    // it.
    m_pending.emplace(id, Pending { std::move(client), {} });
    auto reply = replyFor(record(request));
    schedule(id, request, std::move(reply));
    return id;
}

void FakeTransport::Backend::schedule(TaskId id, const UrlRequest& request, FakeReply reply)
{
    if (auto error = outcomeError(request, reply)) {
        // A time-out is reported when the limit runs out, not when the reply was due: limit 10 and
        // delay 30 fail at 10. A scripted TimedOut failure follows the same rule, and its own
        // delay is not used.
        double delay = *error == UrlErrorCode::TimedOut ? timeLimit(request) : reply.delay;
        post(id, delay, [error = makeUrlError(*error)](UrlTransportClient& client) { client.transportDidFail(error); }, true);
        return;
    }
    // With a reply delay of 0, progress and reply are due at the same moment, and only the order
    // of posting puts progress first.
    scheduleUpload(id, request.body);
    scheduleReply(id, request, std::move(reply));
}

void FakeTransport::Backend::scheduleUpload(TaskId id, const std::string& body)
{
    auto total = static_cast<long long>(body.size());
    // A chunk size of 0 counts as 1; otherwise sent would start at 0 and no progress would be
    // reported.
    auto step = static_cast<long long>(std::max<std::size_t>(uploadChunkSize, 1));
    // A step of 64 and a body of 150 report 64, 128 and 150. Reaching the total sets sent to 0,
    // which ends the loop; an empty body starts at 0 and reports nothing.
    for (long long sent = std::min(step, total); sent > 0; sent = sent == total ? 0 : std::min(sent + step, total))
        post(id, 0, [sent, total](UrlTransportClient& client) { client.transportDidSendBodyData(sent, total); });
}

void FakeTransport::Backend::scheduleReply(TaskId id, const UrlRequest& request, FakeReply reply)
{
    if (!reply.headers.contains("Content-Length"))
        reply.headers.set("Content-Length", std::to_string(reply.body.size()));
    auto response = UrlResponse::fromHeaders(request.url, reply.status, reply.headers);
    post(id, reply.delay, [response, cookies = request.handlesCookies](UrlTransportClient& client) {
        // Cookies are stored when the response arrives and before the client hears of it, so a
        // request started from that callback can already carry them.
        if (cookies && response.url)
            CookieStore::shared().setCookiesFromHeaders(*response.url, response.headers);
        client.transportDidReceiveResponse(UrlResponse(response));
    });
    // A body of 10 bytes in chunks of 4 arrives as 4, 4 and 2. An empty body gets a chunk of 1,
    // but the loop below then posts no data.
    std::size_t chunk = reply.chunkSize ? reply.chunkSize : std::max<std::size_t>(reply.body.size(), 1);
    for (std::size_t offset = 0; offset < reply.body.size(); offset += chunk) {
        post(id, reply.delay, [data = reply.body.substr(offset, chunk)](UrlTransportClient& client) {
            client.transportDidReceiveData(data);
        });
    }
    // The body may be moved away only here, after the chunks have been cut from it. A request that
    // does not gather its body finishes with an empty string.
    std::string gathered = request.gathersReplyBody ? std::move(reply.body) : std::string();
    auto finish = [body = std::move(gathered)](UrlTransportClient& to) { to.transportDidFinish(std::string(body)); };
    post(id, reply.delay, std::move(finish), true);
}

// Queues one event and notes its run loop id under the task, so that cancel can take it back.
// `last` marks the event that ends the task.
void FakeTransport::Backend::post(TaskId id, double delay, Event event, bool last)
{
    auto posted = RunLoop::main().postAfter(delay, [weak = weak_from_this(), id, event = std::move(event), last] {
        if (auto self = weak.lock())
            self->deliver(id, event, last);
    });
    m_pending[id].posted.push_back(posted);
}

void FakeTransport::Backend::deliver(TaskId id, const Event& event, bool last)
{
    auto found = m_pending.find(id);
    if (found == m_pending.end())
        return;
    // The client is copied out and a finished task erased before the call, because the callback
    // may start or cancel tasks and so change the table. The copy also keeps the client alive
    // until the callback returns.
    auto client = found->second.client;
    if (last)
        m_pending.erase(found);
    event(*client);
}

void FakeTransport::Backend::cancel(TaskId task)
{
    auto found = m_pending.find(task);
    if (found == m_pending.end())
        return;
    for (auto posted : found->second.posted)
        RunLoop::main().cancel(posted);
    // Taking the client out first means that, if this was its last reference, it is destroyed
    // after the entry is gone and the table is whole again.
    auto client = std::move(found->second.client);
    m_pending.erase(found);
}

// Answers on the calling thread. The scripted delay is compared with the time limit but not waited
// for, and chunk sizes play no part.
Result<UrlReply> FakeTransport::Backend::sendSynchronously(const UrlRequest& request)
{
    auto reply = replyFor(record(request));
    if (auto error = outcomeError(request, reply))
        return makeUrlError(*error);
    if (!reply.headers.contains("Content-Length"))
        reply.headers.set("Content-Length", std::to_string(reply.body.size()));
    return UrlReply { UrlResponse::fromHeaders(request.url, reply.status, reply.headers), reply.body };
}

FakeTransport::FakeTransport()
    : m_backend(std::make_shared<Backend>())
    , m_previous(UrlTransport::current())
{
    UrlTransport::install(m_backend);
}

FakeTransport::~FakeTransport()
{
    // Fakes that overlap have to be destroyed in the reverse order of their making, since each
    // puts back the backend it found.
    UrlTransport::install(m_previous);
}

void FakeTransport::respond(std::string method, std::string path, std::string json)
{
    respond(std::move(method), std::move(path), FakeReply::json(std::move(json)));
}

void FakeTransport::respond(std::string method, std::string path, FakeReply reply)
{
    std::lock_guard lock(m_backend->mutex);
    // Patterns are compared as plain text here, so "*" extends only a route that was itself
    // scripted with "*".
    for (auto& route : m_backend->routes) {
        if (route.method == method && route.path == path) {
            // A reply that has already answered gives way to the next one scripted.
            if (route.lastUsed)
                route.replies.clear();
            // The reply added now has not answered yet, so one scripted after it queues behind it
            // instead of replacing it.
            route.lastUsed = false;
            route.replies.push_back(std::move(reply));
            return;
        }
    }
    m_backend->routes.push_back({ std::move(method), std::move(path), { std::move(reply) } });
}

void FakeTransport::respondWith(Responder responder)
{
    std::lock_guard lock(m_backend->mutex);
    m_backend->responder = std::move(responder);
}

void FakeTransport::setUploadChunkSize(std::size_t bytes)
{
    std::lock_guard lock(m_backend->mutex);
    m_backend->uploadChunkSize = bytes;
}

std::vector<FakeRequest> FakeTransport::requests() const
{
    std::lock_guard lock(m_backend->mutex);
    return m_backend->log;
}

std::vector<FakeRequest> FakeTransport::requestsTo(std::string_view path) const
{
    std::vector<FakeRequest> found;
    // requests() returns a copy, so moving records out of it leaves the log intact.
    for (auto& request : requests()) {
        if (request.path == path)
            found.push_back(std::move(request));
    }
    return found;
}

FakeRequest FakeTransport::lastRequest() const
{
    std::lock_guard lock(m_backend->mutex);
    return m_backend->log.empty() ? FakeRequest {} : m_backend->log.back();
}

std::size_t FakeTransport::requestCount() const
{
    std::lock_guard lock(m_backend->mutex);
    return m_backend->log.size();
}

std::size_t FakeTransport::pendingCount() const
{
    return m_backend->pendingCount();
}

// Tasks already started keep the reply chosen for them and still answer; the upload chunk size
// stays as well.
void FakeTransport::clear()
{
    std::lock_guard lock(m_backend->mutex);
    m_backend->log.clear();
    m_backend->routes.clear();
    m_backend->responder = nullptr;
}

} // namespace kit::testing
