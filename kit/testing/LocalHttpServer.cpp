#include "kit/testing/LocalHttpServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>

namespace kit::testing {

namespace {

// Put in front of a multipart Content-Type before routing, so that the library reads the body raw.
constexpr std::string_view kRawMarker = "x-raw-";

// Fields the library adds to a request itself; they were never sent.
bool isAddedByLibrary(const std::string& name)
{
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

httplib::Server::HandlerResponse markMultipart(const httplib::Request& request, httplib::Response&)
{
    // The request object is the server's own non-const local; only the routing hook sees it as const.
    auto& headers = const_cast<httplib::Request&>(request).headers;
    for (auto& [name, value] : headers) {
        if (HttpHeaders::namesEqual(name, "Content-Type") && value.starts_with("multipart/"))
            value.insert(0, kRawMarker);
    }
    // Unhandled lets the request go on to the routes; logged() takes the marker off again.
    return httplib::Server::HandlerResponse::Unhandled;
}

} // namespace

HttpServerReply HttpServerReply::json(std::string body, int status)
{
    HttpServerReply reply;
    reply.body = std::move(body);
    reply.status = status;
    return reply;
}

HttpServerReply HttpServerReply::redirect(std::string location, int status)
{
    HttpServerReply reply;
    reply.status = status;
    reply.contentType = "text/html";
    reply.headers.set("Location", std::move(location));
    return reply;
}

LocalHttpServer::LocalHttpServer(std::size_t workers)
    : m_server(std::make_unique<httplib::Server>())
{
    // The library takes ownership of the pool. It gets at least one worker, as a pool of 0 would
    // leave requests unanswered.
    m_server->new_task_queue = [workers] { return new httplib::ThreadPool(std::max<std::size_t>(workers, 1)); };
    auto handler = [this](const httplib::Request& request, httplib::Response& response) { handle(request, response); };
    m_server->set_pre_routing_handler(markMultipart);
    // The patterns match any path, so the choice by path is left to replyFor.
    m_server->Get(".*", handler).Post(".*", handler).Put(".*", handler).Delete(".*", handler).Patch(".*", handler);
    // Set high so that the library does not close a kept connection after a number of requests;
    // closing is decided per reply in handle().
    m_server->set_keep_alive_max_count(1000000);
    m_server->set_tcp_nodelay(true); // Reply head and body go as separate writes; Nagle would hold the body back.
    // Binding before the thread starts makes the port known to url() as soon as construction ends.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // The destructor's stop() is meant for a running server, so construction ends only once the
    // listener runs.
    while (!m_server->is_running())
        std::this_thread::yield();
}

LocalHttpServer::~LocalHttpServer()
{
    {
        // Setting the flag under the mutex keeps a worker from missing the notification between
        // its check of the flag and its sleep.
        std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_stopping.notify_all();
    m_server->stop();
    m_thread.join();
}

std::string LocalHttpServer::url(std::string_view pathAndQuery) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + std::string(pathAndQuery);
}

void LocalHttpServer::respond(std::string method, std::string path, HttpServerReply reply)
{
    std::lock_guard lock(m_mutex);
    m_routes.push_back({ std::move(method), std::move(path), std::move(reply) });
}

void LocalHttpServer::respond(std::string method, std::string path, std::string json)
{
    respond(std::move(method), std::move(path), HttpServerReply::json(std::move(json)));
}

void LocalHttpServer::setKeepAlive(bool keepAlive)
{
    std::lock_guard lock(m_mutex);
    m_keepAlive = keepAlive;
}

void LocalHttpServer::setLogsRequests(bool logs)
{
    std::lock_guard lock(m_mutex);
    m_logsRequests = logs;
}

std::vector<LoggedHttpRequest> LocalHttpServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_log;
}

std::size_t LocalHttpServer::requestCount() const
{
    std::lock_guard lock(m_mutex);
    return m_requestCount;
}

LoggedHttpRequest LocalHttpServer::logged(const httplib::Request& request) const
{
    // The path starts as the whole target and is cut at the first question mark: "/a?x=1" gives
    // path "/a" and query "x=1". Neither is decoded.
    LoggedHttpRequest entry { request.method, request.target, request.target, "", {}, request.body };
    if (auto question = request.target.find('?'); question != std::string::npos) {
        entry.path = request.target.substr(0, question);
        entry.query = request.target.substr(question + 1);
    }
    for (const auto& [name, value] : request.headers) {
        if (isAddedByLibrary(name))
            continue;
        bool marked = HttpHeaders::namesEqual(name, "Content-Type") && value.starts_with(kRawMarker);
        entry.headers.add(name, marked ? value.substr(kRawMarker.size()) : value);
    }
    return entry;
}

// The caller holds m_mutex. The newest route is tried first, so scripting a path again overrides
// the earlier reply. "*" works for the method only; the path has to be equal.
HttpServerReply LocalHttpServer::replyFor(const LoggedHttpRequest& request) const
{
    for (auto route = m_routes.rbegin(); route != m_routes.rend(); ++route) {
        if ((route->method == "*" || route->method == request.method) && route->path == request.path)
            return route->reply;
    }
    auto missing = HttpServerReply::json("", 404);
    missing.contentType = "text/html";
    return missing;
}

void LocalHttpServer::handle(const httplib::Request& request, httplib::Response& response)
{
    auto entry = logged(request);
    HttpServerReply reply;
    bool keepAlive = false;
    {
        // The reply is copied out under the lock and sent without it, so a slow reply does not
        // hold up other requests. The wait below takes the same mutex and would deadlock inside
        // this block.
        std::lock_guard lock(m_mutex);
        ++m_requestCount;
        if (m_logsRequests)
            m_log.push_back(entry);
        reply = replyFor(entry);
        keepAlive = m_keepAlive;
    }
    waitBeforeAnswering(reply.delaySeconds);
    response.status = reply.status;
    // The library's headers are a multimap, so emplace keeps repeated names such as Set-Cookie as
    // separate fields.
    for (const auto& [name, value] : reply.headers.fields())
        response.headers.emplace(name, value);
    if (!keepAlive)
        response.set_header("Connection", "close");
    if (reply.repeats > 1)
        return streamBody(reply, response);
    response.set_content(reply.body, reply.contentType.c_str());
}

void LocalHttpServer::streamBody(const HttpServerReply& reply, httplib::Response& response)
{
    // The library calls the provider again for each piece, after handle() has returned. The count
    // is therefore shared on the heap, and the reply's parts are captured by value.
    auto sent = std::make_shared<std::size_t>(0);
    response.set_chunked_content_provider(reply.contentType,
        [this, sent, body = reply.body, repeats = reply.repeats, pause = reply.pauseSeconds](std::size_t,
            httplib::DataSink& sink) {
            // The pause comes before each call but the first: with 3 repeats that is body, pause,
            // body, pause, body, pause, end.
            if (*sent > 0)
                waitBeforeAnswering(pause);
            bool stopped = false;
            {
                std::lock_guard lock(m_mutex);
                stopped = m_stopped;
            }
            // Checked after the pause, so a shutdown during it ends the stream without another
            // piece.
            if (stopped || *sent == repeats) {
                sink.done();
                return true;
            }
            ++*sent;
            return sink.write(body.data(), body.size());
        });
}

void LocalHttpServer::waitBeforeAnswering(double seconds)
{
    if (seconds <= 0)
        return;
    std::unique_lock lock(m_mutex);
    // Sleeps with the mutex released, and returns early once the destructor sets the flag.
    m_stopping.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_stopped; });
}

} // namespace kit::testing
