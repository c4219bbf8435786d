#pragma once

// An HTTP server on 127.0.0.1 with an ephemeral port, for tests that run real connections. It
// answers from replies scripted per method and path and logs every request as received: method,
// raw path and query, header fields and the body bytes.
//
// The service's clients send multipart bodies without a closing delimiter, which the HTTP library's
// multipart parser refuses; the server therefore hides the multipart type from the library (it
// marks the Content-Type field before routing and restores it in the log) and takes such bodies raw.
// Header fields are logged in the library's order (by name), not necessarily the order sent.

#include "kit/net/HttpHeaders.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace kit::testing {

struct HttpServerReply {
    static HttpServerReply json(std::string body, int status = 200);
    static HttpServerReply redirect(std::string location, int status = 302);

    int status = 200;
    HttpHeaders headers;
    std::string body;
    std::string contentType = "application/json";
    double delaySeconds = 0; // Real time the server waits before answering.
    // More than one: the body is sent that many times over, without a length (chunked), with
    // `pauseSeconds` of real time between two sends; a reply that seems endless, or one that
    // trickles in. Sending stops early when the client goes away or the server stops.
    std::size_t repeats = 1;
    double pauseSeconds = 0;
};

struct LoggedHttpRequest {
    std::string method;
    std::string target; // Path and query exactly as sent.
    std::string path;   // Raw, escapes kept.
    std::string query;  // Raw, without "?"; empty when none.
    HttpHeaders headers;
    std::string body;
};

class LocalHttpServer {
public:
    // Each connection a client keeps open holds one worker until it closes: a server for clients
    // that keep many connections alive needs as many workers.
    static constexpr std::size_t kDefaultWorkers = 8;

    explicit LocalHttpServer(std::size_t workers = kDefaultWorkers);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by `pathAndQuery`.
    std::string url(std::string_view pathAndQuery) const;

    // `method` "*" matches any; a later reply for the same method and path replaces the earlier one.
    // Unscripted requests get an empty 404.
    void respond(std::string method, std::string path, HttpServerReply reply);
    void respond(std::string method, std::string path, std::string json);

    // Off by default: a connection kept open by a client would hold up the server's shutdown for the
    // library's keep-alive time-out. Benchmarks that run one server for long turn it on, with
    // workers for every connection their clients keep.
    void setKeepAlive(bool keepAlive);

    // On by default. A benchmark's server answers hundreds of thousands of requests: a log of every
    // one grows without end, and each time it regrows it holds up every worker of the timed client.
    void setLogsRequests(bool logs);

    std::vector<LoggedHttpRequest> requests() const; // Empty while requests are not logged.
    std::size_t requestCount() const;                // Counted whether or not they are logged.

private:
    struct Route {
        std::string method;
        std::string path;
        HttpServerReply reply;
    };

    void handle(const httplib::Request& request, httplib::Response& response);
    LoggedHttpRequest logged(const httplib::Request& request) const;
    HttpServerReply replyFor(const LoggedHttpRequest& request) const;
    void waitBeforeAnswering(double seconds);
    void streamBody(const HttpServerReply& reply, httplib::Response& response);

    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopping;
    bool m_stopped = false;
    bool m_keepAlive = false;
    bool m_logsRequests = true;
    std::size_t m_requestCount = 0;
    std::vector<Route> m_routes;
    std::vector<LoggedHttpRequest> m_log;
};

} // namespace kit::testing
