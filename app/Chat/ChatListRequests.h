#pragma once

// The requests of the chat lists:
//
//   101  GET  /uic/multiinfoquery.php (API host)       names and avatars of the conversation
//             uid, token, uids=[a,b,...], userinfotypes=[221,3], clientid=11
//   0    POST /geo/getOnlineUser.php (second API host) the members online now
//             uid, token, userinfotypes=[2,3,5,6,100,101,104,105,112,114,126,221]
//
// Texts go into the parameter texts escaped as values, the uid list and field lists among them;
// the service decodes them back to the same texts.

#include "Chat/ChatRequest.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zelmora {

// Who asks, read once from the shared state.
struct ChatListRequester {
    uint32_t uid = 0;
    std::string token;

    static ChatListRequester current();
};

class ChatListRequests {
public:
    static constexpr uint32_t CATALOG_MEMBER_NAMES = 101;
    static constexpr uint32_t CATALOG_ONLINE_USERS = 0;
    static constexpr int32_t CLIENT_ID = 11;
    static constexpr const char* NAME_FIELDS = "[221,3]";
    static constexpr const char* ONLINE_FIELDS = "[2,3,5,6,100,101,104,105,112,114,126,221]";

    static ChatRequest memberNames(const ChatListRequester& requester, const std::vector<uint32_t>& uids,
        uint32_t catalog = CATALOG_MEMBER_NAMES);
    static ChatRequest onlineUsers(const ChatListRequester& requester);
};

} // namespace zelmora
