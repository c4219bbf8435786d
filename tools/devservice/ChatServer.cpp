/*
 * Accepts chat connections on the loopback address and runs their work on one I/O thread. An
 * accepted socket becomes a session, whose callbacks lead back here: admit names the member,
 * joined enters it in the session map, its frames go to the relay, and ended removes it. The relay
 * answers through the ChatRoute overrides, which touch the map without a lock and so belong on the
 * I/O thread. Calls from other threads are posted there and waited for. bind() must succeed before
 * start(), and stop() joins the thread.
 */
#include "tools/devservice/ChatServer.h"

#include "tools/devservice/ChatHandshake.h"
#include "tools/devservice/ChatSession.h"

#include "kit/foundation/Log.h"

#include <asio.hpp>

#include <future>

namespace devservice {

// The acceptor is built from the context, so the context has to be declared first; it is then also
// destroyed last.
struct ChatServer::Io {
    asio::io_context context;
    asio::ip::tcp::acceptor acceptor { context };
};

// The relay receives *this while m_io is still null, so its constructor may keep the route but
// must not call it: later() would dereference m_io.
ChatServer::ChatServer(ServiceContext& context, Database& database)
    : m_context(context)
    , m_offline(database)
    , m_relay(context, m_offline, *this)
    , m_io(std::make_unique<Io>())
{
}

// A std::thread destroyed while joinable terminates the program, so the thread is joined here.
ChatServer::~ChatServer() { stop(); }

kit::Result<std::uint16_t> ChatServer::bind(std::uint16_t port)
{
    KIT_TRY(m_relay.prepare());
    asio::error_code error;
    asio::ip::tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
    m_io->acceptor.open(endpoint.protocol(), error);
    if (!error)
        m_io->acceptor.set_option(asio::socket_base::reuse_address(true), error);
    // Each step runs only if the ones before it succeeded, so `error` keeps the first failure. The
    // reuse option has to be set before binding to have effect.
    if (!error)
        m_io->acceptor.bind(endpoint, error);
    if (!error)
        m_io->acceptor.listen(asio::socket_base::max_listen_connections, error);
    if (error)
        return kit::makeError("chat server: cannot listen on port " + std::to_string(port) + ": " + error.message());
    // Read back from the socket because port 0 lets the system choose a free one.
    m_port = m_io->acceptor.local_endpoint().port();
    return m_port;
}

void ChatServer::start()
{
    if (m_thread.joinable() || !m_io->acceptor.is_open())
        return;
    // The first accept is queued before the thread runs, since run() returns at once when the
    // context has no work.
    accept();
    m_thread = std::thread([this] { m_io->context.run(); });
}

// Call it from a thread other than the I/O thread, which cannot join itself. The acceptor and
// sessions are closed in a posted task because they belong to that thread.
void ChatServer::stop()
{
    if (!m_thread.joinable())
        return;
    asio::post(m_io->context, [this] {
        asio::error_code ignored;
        m_io->acceptor.close(ignored);
        // close() calls ended(), which erases from m_sessions. Walking a map moved out of it keeps
        // those erasures away from the loop's iterators.
        auto sessions = std::move(m_sessions);
        for (auto& [uid, session] : sessions)
            session->close();
        m_io->context.stop();
    });
    m_thread.join();
}

void ChatServer::accept()
{
    m_io->acceptor.async_accept([this](const asio::error_code& error, asio::ip::tcp::socket socket) {
        if (error)
            return; // Closed: the server stops.
        ChatSession::Handlers handlers {
            [this](const std::string& handshake) { return admit(handshake); },
            [this](ChatSession& session) { joined(session); },
            [this](ChatSession& session, const kit::Value& frame) { m_relay.received(session.uid(), frame); },
            [this](ChatSession& session) { ended(session); },
        };
        // Nothing here holds the session yet: the shared pointers in its pending operations keep
        // it alive until joined() stores one. Accepting again afterwards keeps one accept
        // outstanding.
        std::make_shared<ChatSession>(std::move(socket), std::move(handlers))->start();
        accept();
    });
}

std::int64_t ChatServer::admit(const std::string& handshake)
{
    auto parsed = ChatHandshake::parse(handshake);
    auto member = parsed ? parsed->member(m_context) : std::nullopt;
    if (!member)
        kit::log::info("chat server: handshake refused");
    return member ? member->uid : 0;
}

void ChatServer::joined(ChatSession& session)
{
    // The older entry leaves the map before its session is closed, because close() calls ended()
    // straight away, and that could erase the entry this iterator points to.
    if (auto older = m_sessions.find(session.uid()); older != m_sessions.end()) {
        auto replaced = std::move(older->second);
        m_sessions.erase(older);
        replaced->close();
    }
    m_sessions[session.uid()] = session.shared_from_this();
    kit::log::info("chat server: member " + std::to_string(session.uid()) + " connected");
    // The relay hears of the member after the map holds the session, so anything it delivers
    // during this call finds the new connection.
    m_relay.connected(session.uid());
}

void ChatServer::ended(ChatSession& session)
{
    auto found = m_sessions.find(session.uid());
    // The pointer comparison matters when a member reconnects: a late end of the older session
    // must not remove the newer one stored under the same uid.
    if (found != m_sessions.end() && found->second.get() == &session)
        m_sessions.erase(found);
}

bool ChatServer::isOnline(std::int64_t uid) { return m_sessions.contains(uid); }

std::set<std::int64_t> ChatServer::onlineMembers()
{
    std::set<std::int64_t> uids;
    for (const auto& [uid, session] : m_sessions)
        uids.insert(uid);
    return uids;
}

// True means that the frame was handed to the session for writing, not that the client has
// received it.
bool ChatServer::deliver(std::int64_t uid, std::string body)
{
    auto found = m_sessions.find(uid);
    if (found == m_sessions.end())
        return false;
    found->second->sendFrame(body);
    return true;
}

void ChatServer::later(double seconds, std::function<void()> task)
{
    auto timer = std::make_shared<asio::steady_timer>(m_io->context,
        std::chrono::duration_cast<asio::steady_timer::duration>(std::chrono::duration<double>(seconds)));
    // The handler holds the timer, since destroying a timer cancels its wait. A cancelled wait
    // arrives as an error and the task is skipped.
    timer->async_wait([timer, task = std::move(task)](const asio::error_code& error) {
        if (!error)
            task();
    });
}

// Must not be called on the I/O thread, which would then wait for itself until the timeout. An
// answer of 0 after five seconds does not mean that nothing happened: the posted task may still
// run later.
int ChatServer::onIoThread(std::function<int()> task)
{
    if (!m_thread.joinable())
        return 0;
    // Shared with the posted task, so that a task running after this caller has given up still has
    // a promise to fill.
    auto result = std::make_shared<std::promise<int>>();
    auto answer = result->get_future();
    asio::post(m_io->context, [result, task = std::move(task)] { result->set_value(task()); });
    // A server stopping meanwhile drops the task; its promise then breaks.
    if (answer.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
        return 0;
    try {
        return answer.get();
    } catch (const std::future_error&) {
        return 0;
    }
}

std::set<std::int64_t> ChatServer::connectedMembers()
{
    if (!m_thread.joinable())
        return {};
    auto result = std::make_shared<std::promise<std::set<std::int64_t>>>();
    auto answer = result->get_future();
    // The set is built on the I/O thread and handed over as a copy, so the caller's thread does
    // not read m_sessions.
    asio::post(m_io->context, [this, result] { result->set_value(onlineMembers()); });
    if (answer.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
        return {};
    try {
        return answer.get();
    } catch (const std::future_error&) {
        return {};
    }
}

template<typename Fn>
int ChatServer::forEachSession(std::optional<std::int64_t> uid, Fn fn)
{
    // The sessions are gathered before `fn` runs, because closing one erases it from m_sessions in
    // the middle of a loop. The shared pointers also keep them alive meanwhile.
    std::vector<std::shared_ptr<ChatSession>> chosen;
    for (const auto& [member, session] : m_sessions) {
        if (!uid || member == *uid)
            chosen.push_back(session);
    }
    for (auto& session : chosen)
        fn(*session);
    return static_cast<int>(chosen.size());
}

int ChatServer::drop(std::optional<std::int64_t> uid)
{
    return onIoThread([this, uid] { return forEachSession(uid, [](ChatSession& session) { session.close(); }); });
}

int ChatServer::send(std::optional<std::int64_t> uid, std::string body)
{
    // The body is owned by the task, not referenced, because the caller may time out and return
    // before the task runs.
    return onIoThread([this, uid, body = std::move(body)] {
        return forEachSession(uid, [&body](ChatSession& session) { session.sendFrame(body); });
    });
}

} // namespace devservice
