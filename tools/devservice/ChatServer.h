#pragma once

// The stand-in's chat server: a TCP server on 127.0.0.1 with its own I/O thread. It admits
// connections whose handshake proves a member, keeps one connection per member (a newer one
// replaces the older), and hands their frames to the relay. Test controls reach it from the HTTP
// threads: end a member's connection, or send it any frame (a redirect among them).

#include "tools/devservice/ChatOfflineStore.h"
#include "tools/devservice/ChatRelay.h"
#include "tools/devservice/ServiceContext.h"

#include "kit/foundation/Result.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace devservice {

class ChatSession;

class ChatServer final : private ChatRoute {
public:
    ChatServer(ServiceContext& context, Database& database);
    ~ChatServer() override;
    ChatServer(const ChatServer&) = delete;
    ChatServer& operator=(const ChatServer&) = delete;

    // Prepares the offline store (and the demo member's first messages) and binds the port.
    [[nodiscard]] kit::Result<std::uint16_t> bind(std::uint16_t port);
    void start();
    void stop();
    std::uint16_t port() const { return m_port; }
    std::int64_t demoMemberUid() const { return m_relay.demoMemberUid(); }

    // From any thread. No uid: every connection. Each answers how many connections it reached.
    int drop(std::optional<std::int64_t> uid);
    int send(std::optional<std::int64_t> uid, std::string body);
    // From any thread: the members connected now; none when the server is not running.
    std::set<std::int64_t> connectedMembers();

private:
    bool isOnline(std::int64_t uid) override;
    std::set<std::int64_t> onlineMembers() override;
    bool deliver(std::int64_t uid, std::string body) override;
    void later(double seconds, std::function<void()> task) override;

    void accept();
    std::int64_t admit(const std::string& handshake);
    void joined(ChatSession& session);
    void ended(ChatSession& session);
    // Runs `task` on the I/O thread and answers its result; 0 when the server is not running.
    int onIoThread(std::function<int()> task);
    template<typename Fn>
    int forEachSession(std::optional<std::int64_t> uid, Fn fn);

    ServiceContext& m_context;
    ChatOfflineStore m_offline;
    ChatRelay m_relay;
    // The I/O context and its acceptor; asio stays in the files that work with it.
    struct Io;
    std::unique_ptr<Io> m_io;
    std::map<std::int64_t, std::shared_ptr<ChatSession>> m_sessions; // I/O thread only.
    std::uint16_t m_port = 0;
    std::thread m_thread;
};

} // namespace devservice
