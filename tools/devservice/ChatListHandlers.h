#pragma once

// What the chat lists ask of the second API host (the conversation list's names come from the
// relations' /uic/multiinfoquery.php):
//
//   /geo/getOnlineUser.php (second)  the members online: the members connected to the chat server
//                                    and the always-online demo member, not the asker, each under
//                                    its uid with the fields of `userinfotypes` and "m" (1 on a
//                                    phone, 0 on a computer); {"retcode":0,"data":{...}}
//
// Field codes answered: 2, 3, 5, 6, 100, 101, 104, 105, 112, 114, 126, 221; others are left out.

#include "tools/devservice/ChatServer.h"
#include "tools/devservice/HostServer.h"
#include "tools/devservice/ServiceContext.h"

#include "kit/foundation/Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace devservice {

struct Member;

class ChatListHandlers {
public:
    static constexpr int BAD_REQUEST = -2;
    static constexpr int NOT_THE_MEMBER = -3;

    ChatListHandlers(ServiceContext& context, ChatServer& chat)
        : m_context(context)
        , m_chat(chat)
    {
    }

    void install(HostServer& geo);

    // "[1,2,3]" read as numbers; nothing for a text of another shape.
    static std::vector<std::int64_t> numberList(const std::string& text);

private:
    void onlineUsers(Exchange& exchange);
    kit::Value fieldsOf(const Member& member, const std::vector<std::int64_t>& codes) const;

    ServiceContext& m_context;
    ChatServer& m_chat;
};

} // namespace devservice
