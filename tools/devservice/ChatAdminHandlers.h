#pragma once

// Test controls of the chat server, on the main API host (GET or POST). Without `uid` each reaches
// every connected member; each answers {"retcode":1,"connections":N}.
//
//   /_admin/chat-drop       uid=N              end the member's connection
//   /_admin/chat-redirect   uid=N host=NAME    send {"cmd":57,"data":NAME} ({"cmd":57} without host)
//   /_admin/chat-send       uid=N frame=TEXT   send TEXT as one frame body, as it is

#include "tools/devservice/ChatServer.h"
#include "tools/devservice/HostServer.h"

namespace devservice {

class ChatAdminHandlers {
public:
    explicit ChatAdminHandlers(ChatServer& chat)
        : m_chat(chat)
    {
    }

    void install(HostServer& api);

private:
    void reply(Exchange& exchange, int connections);

    ChatServer& m_chat;
};

} // namespace devservice
