#pragma once

// One host of the service (main API, second API, web pages or mobile web) on 127.0.0.1: an HTTP
// server with its own thread, its routes, and a line in the request log for every request.

#include "tools/devservice/Exchange.h"
#include "tools/devservice/HttplibForward.h"
#include "tools/devservice/RequestLog.h"

#include "kit/foundation/Result.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace devservice {

class HostServer {
public:
    using Handler = std::function<void(Exchange&)>;

    HostServer(HostRole role, RequestLog& log);
    ~HostServer();
    HostServer(const HostServer&) = delete;
    HostServer& operator=(const HostServer&) = delete;

    HostRole role() const { return m_role; }
    // Answers GET and POST alike: the client uses both for the same endpoints.
    void route(const std::string& path, Handler handler);
    // Endpoints such as "/app.php" that choose their operation by the field `action`.
    void routeAction(const std::string& path, const std::string& action, Handler handler);
    // The handler routed for the action, so that a later one can pass on what it does not answer.
    Handler actionHandler(const std::string& path, const std::string& action) const;
    // Answers GET for every path under `prefix` ("/tiles" answers "/tiles/15/3/7.png").
    void routeUnder(const std::string& prefix, Handler handler);
    // Serves the files of `directory` under `prefix`.
    bool serveFiles(const std::string& prefix, const std::filesystem::path& directory);

    [[nodiscard]] kit::Result<std::uint16_t> bind(std::uint16_t port);
    void start();
    void stop();
    std::uint16_t port() const { return m_port; }
    std::string baseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }

private:
    void handle(const Handler& handler, const httplib::Request& request, httplib::Response& response);
    void dispatchAction(const std::string& path, Exchange& exchange);
    void writeLog(const httplib::Request& request, const httplib::Response& response);

    HostRole m_role;
    RequestLog& m_log;
    std::unique_ptr<httplib::Server> m_server;
    std::map<std::string, std::map<std::string, Handler>> m_actions;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_listening { false };
    std::thread m_thread;
};

} // namespace devservice
