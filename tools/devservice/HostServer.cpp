#include "tools/devservice/HostServer.h"

#include "kit/foundation/Log.h"

#include <httplib.h>

namespace devservice {

namespace {

constexpr const char* ORIGINAL_CONTENT_TYPE = "X-Devservice-Content-Type";
constexpr size_t MAX_BODY_BYTES = 16 * 1024 * 1024;
constexpr size_t THREADS_PER_HOST = 4;

std::string originalContentType(const httplib::Request& request)
{
    if (request.has_header(ORIGINAL_CONTENT_TYPE))
        return request.get_header_value(ORIGINAL_CONTENT_TYPE);
    return request.get_header_value("Content-Type");
}

// httplib refuses multipart bodies without a closing delimiter before any handler runs, and those
// are what the client sends. Relabelled here, before the body is read, the body arrives whole in
// `body` and RequestFields parses it. The request is a local of httplib's connection loop, not a
// constant object, so writing to it is sound although the hook is handed a const reference.
httplib::Server::HandlerResponse keepMultipartBodyRaw(const httplib::Request& request, httplib::Response&)
{
    auto contentType = request.get_header_value("Content-Type");
    if (contentType.rfind("multipart/form-data", 0) == 0) {
        auto& writable = const_cast<httplib::Request&>(request);
        writable.headers.erase("Content-Type");
        writable.headers.emplace("Content-Type", "application/octet-stream");
        writable.headers.emplace(ORIGINAL_CONTENT_TYPE, contentType);
    }
    return httplib::Server::HandlerResponse::Unhandled;
}

std::string literalPattern(const std::string& path)
{
    std::string pattern;
    for (char c : path) {
        if (std::string_view(".^$|()[]{}*+?\\").find(c) != std::string_view::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

kit::Value serverFailure(HostRole role, int code, std::string_view message)
{
    return { { role == HostRole::Geo ? "code" : "retcode", code }, { "msg", message } };
}

} // namespace

HostServer::HostServer(HostRole role, RequestLog& log)
    : m_role(role)
    , m_log(log)
    , m_server(std::make_unique<httplib::Server>())
{
    m_server->new_task_queue = [] { return new httplib::ThreadPool(THREADS_PER_HOST); };
    m_server->set_keep_alive_timeout(2);
    // A reply's head and body go out as two writes: with Nagle on, the body waits for the client's
    // delayed acknowledgement (about 40 ms) on nearly every reply.
    m_server->set_tcp_nodelay(true);
    m_server->set_payload_max_length(MAX_BODY_BYTES);
    m_server->set_pre_routing_handler(keepMultipartBodyRaw);
    // Logged before the reply goes out (httplib's logger runs after), so that whoever got a reply
    // finds its line in the log.
    m_server->set_post_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) { writeLog(request, response); });
    m_server->set_error_handler(
        httplib::Server::HandlerWithResponse([role](const httplib::Request& request, httplib::Response& response) {
            if (!response.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            response.set_content(kit::toJsonText(serverFailure(role, -1, "no such endpoint: " + request.path)),
                "application/json");
            return httplib::Server::HandlerResponse::Handled;
        }));
    for (const auto& [extension, type] : { std::pair { "jpg", "image/jpeg" }, { "png", "image/png" }, { "zip", "application/zip" } })
        m_server->set_file_extension_and_mimetype_mapping(extension, type);
}

HostServer::~HostServer() { stop(); }

void HostServer::route(const std::string& path, Handler handler)
{
    auto wrapped = [this, handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
        handle(handler, request, response);
    };
    m_server->Get(literalPattern(path), wrapped);
    m_server->Post(literalPattern(path), wrapped);
}

void HostServer::routeUnder(const std::string& prefix, Handler handler)
{
    m_server->Get(literalPattern(prefix) + "/[^?]+",
        [this, handler = std::move(handler)](const httplib::Request& request, httplib::Response& response) {
            handle(handler, request, response);
        });
}

void HostServer::routeAction(const std::string& path, const std::string& action, Handler handler)
{
    auto& actions = m_actions[path];
    if (actions.empty())
        route(path, [this, path](Exchange& exchange) { dispatchAction(path, exchange); });
    actions[action] = std::move(handler);
}

HostServer::Handler HostServer::actionHandler(const std::string& path, const std::string& action) const
{
    auto actions = m_actions.find(path);
    if (actions == m_actions.end())
        return {};
    auto handler = actions->second.find(action);
    return handler == actions->second.end() ? Handler() : handler->second;
}

bool HostServer::serveFiles(const std::string& prefix, const std::filesystem::path& directory)
{
    return m_server->set_mount_point(prefix, directory.string());
}

kit::Result<std::uint16_t> HostServer::bind(std::uint16_t port)
{
    if (port == 0) {
        int taken = m_server->bind_to_any_port("127.0.0.1");
        if (taken <= 0)
            return kit::makeError("cannot listen on 127.0.0.1 for the " + std::string(roleName(m_role)) + " host");
        m_port = static_cast<std::uint16_t>(taken);
    } else {
        if (!m_server->bind_to_port("127.0.0.1", port))
            return kit::makeError("cannot listen on 127.0.0.1:" + std::to_string(port));
        m_port = port;
    }
    return m_port;
}

void HostServer::start()
{
    m_listening = true;
    m_thread = std::thread([this] {
        m_server->listen_after_bind();
        m_listening = false;
    });
    // httplib's stop() does nothing until the loop runs, so a stop right after the start would
    // otherwise leave the loop running for ever.
    while (m_listening && !m_server->is_running())
        std::this_thread::yield();
}

void HostServer::stop()
{
    m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

void HostServer::handle(const Handler& handler, const httplib::Request& request, httplib::Response& response)
{
    Exchange exchange(m_role, response, RequestFields::read(request.target, originalContentType(request), request.body));
    exchange.setRequest(&request);
    try {
        handler(exchange);
    } catch (const std::exception& error) {
        kit::log::error("handler of " + request.path + " failed: " + error.what());
        exchange.replyJson(serverFailure(m_role, -500, "internal error"), 500);
    }
}

void HostServer::dispatchAction(const std::string& path, Exchange& exchange)
{
    const auto& actions = m_actions.at(path);
    auto action = actions.find(exchange.value("action"));
    if (action == actions.end())
        return exchange.replyJson(serverFailure(m_role, -1, "unknown action"));
    action->second(exchange);
}

void HostServer::writeLog(const httplib::Request& request, const httplib::Response& response)
{
    auto fields = RequestFields::read(request.target, originalContentType(request), request.body);
    m_log.write({ roleName(m_role), request.method, request.path, fields, response.status, response.body });
}

} // namespace devservice
