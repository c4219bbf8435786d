#pragma once

// What the stand-in's chat server does with the frames of a connected member:
//
//   14       heartbeat                 answered {"cmd":14,"data":"ok"}
//   60       chat friends since "ctime" the members the sender exchanged messages with in this
//                                      run (the demo member from its first connection on),
//                                      changed after that time, latest first, each with "ctime"
//   61       members online            the connected members and the demo member, not the sender
//   62       offline messages asked    the kept messages, grouped by sender, then no longer kept
//   63       one member's "uid"        the member's details, with the "tag" asked
//   122      a chat message "to" U     acknowledged to the sender (code 0; 13 for no such member,
//                                      400 without "to"), relayed to U as a cmd 122 frame with
//                                      "from" and "fromnick", or kept for U's cmd 62
//   124      online state of "uids"    {"cmd":124,"data":[the uids online]}
//   125      a service "type" bought   {"cmd":125,"data":{"uid","type","retcode":1}}
//            with "uid"
//   135/164/165 "uid" U                typing / voice recording begun / ended: passed to U as
//                                      {"cmd":N,"data":{"uid":sender}}
//   137/139  block / unblock "to"      accepted without an answer
//
// Every connection is greeted with cmd 54. One demo member ("member01@zelmora.local", always
// online) answers every message after a moment, and has two messages waiting for the demo account
// in a new data folder. When a member first asks for its offline messages on a connection, the
// demo member looks at its profile a moment later (notice 103), and on the first such connection in
// a run writes to it as well.

#include "tools/devservice/ChatOfflineStore.h"
#include "tools/devservice/ServiceContext.h"

#include "kit/foundation/Value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace devservice {

// How the relay reaches connected members; implemented by the chat server.
class ChatRoute {
public:
    virtual ~ChatRoute() = default;
    virtual bool isOnline(std::int64_t uid) = 0;
    virtual std::set<std::int64_t> onlineMembers() = 0;
    // Queues a frame body for the member's connection; false when the member is not connected.
    virtual bool deliver(std::int64_t uid, std::string body) = 0;
    // Runs `task` after `seconds`, on the thread that calls the relay.
    virtual void later(double seconds, std::function<void()> task) = 0;
};

class ChatRelay {
public:
    static constexpr const char* kDemoChatAccount = "member01@zelmora.local";
    static constexpr double kDemoAnswerSeconds = 1.0;

    ChatRelay(ServiceContext& context, ChatOfflineStore& offline, ChatRoute& route)
        : m_context(context)
        , m_offline(offline)
        , m_route(route)
    {
    }

    kit::Status prepare();
    std::int64_t demoMemberUid() const { return m_demoMember; }

    void connected(std::int64_t uid);
    void received(std::int64_t uid, const kit::Value& frame);

private:
    void chatMessage(std::int64_t sender, const kit::Value& frame);
    void chatFriends(std::int64_t uid, const kit::Value& frame);
    void membersOnline(std::int64_t uid);
    void memberDetails(std::int64_t uid, const kit::Value& frame);
    void onlineState(std::int64_t uid, const kit::Value& frame);
    void serviceBought(std::int64_t uid, const kit::Value& frame);
    // A member's fields as the chat lists carry them; nothing for an unknown uid.
    std::optional<kit::Value> memberItem(std::int64_t uid);
    void exchanged(std::int64_t a, std::int64_t b);
    // The demo member's look at the profile of `to`, then, when `greets`, its first message.
    void visitAsDemoMember(std::int64_t to, bool greets);
    void sendOfflineMessages(std::int64_t uid);
    void passNotice(std::int64_t sender, int cmd, const kit::Value& frame);
    // Delivers a message of `from` to `to`, or keeps it; answers whether `to` was online.
    bool relay(std::int64_t from, std::int64_t to, const kit::Value& message);
    void answerAsDemoMember(std::int64_t to);
    void welcomeDemoAccount();

    ServiceContext& m_context;
    ChatOfflineStore& m_offline;
    ChatRoute& m_route;
    std::int64_t m_demoMember = 0;
    std::map<std::int64_t, std::size_t> m_answersGiven;
    // Per member, the members it exchanged messages with in this run and when it last did.
    std::map<std::int64_t, std::map<std::int64_t, std::int64_t>> m_contacts;
    std::set<std::int64_t> m_greeted;
    std::set<std::int64_t> m_visited; // On their current connection.
};

} // namespace devservice
