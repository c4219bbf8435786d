#pragma once

// The bodies of the frames the chat hub sends, byte for byte as the chat server reads them:
//
//   60   {"cmd": 60,"ctime": "<seconds>"}         chat friends changed since a time
//   61   {"cmd": 61, "age":<age>}                 members online
//   62   {"cmd":62}                               messages kept while offline
//   63   {"cmd": 63, "uid":<uid>, "tag":1}        one member's details
//   122  a chat message, in one of four forms (chatMessage)
//   124  {"cmd": 124,"uids":[<uid>,<uid>]}        who of these is online
//   125  {"cmd":125,"uid":<uid>,"type":"<type>"}  a service bought in the chat
//   135, 164, 165  {"cmd":N,"uid":<uid>}          typing, voice recording begun, ended
//   137, 139       {"cmd":N,"to":<uid>}           block, unblock
//
// The spacing inside the templates is the server's habit and is kept. Every text placed in a body
// is escaped as a JSON string value. The "ext" member of photos, gifts and animated emoticons is
// itself the text of a JSON object (compact, keys in a fixed order), escaped once more as a whole.

#include "Modal/ChatMessage.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

class ChatFrameText {
public:
    static constexpr int kTyping = 135;
    static constexpr int kVoiceBegun = 164;
    static constexpr int kVoiceEnded = 165;
    static constexpr int kBlock = 137;
    static constexpr int kUnblock = 139;

    static std::string friendsAfterTime(std::int64_t ctime);
    static std::string onlineUsers(std::uint32_t age);
    static std::string offlineMessages();
    static std::string friendInfo(std::uint32_t uid);
    // Photo (6), gift (1000) and animated emoticon (1001) carry "msgtype" and "ext"; every other
    // type goes as plain text without "msgtype".
    static std::string chatMessage(const ChatMessage& message);
    static std::string userOnlineState(const std::vector<std::uint32_t>& uids);
    static std::string buyService(int type, std::uint32_t uid);
    static std::string partnerNotice(int cmd, std::uint32_t uid);
    static std::string blockNotice(int cmd, std::uint32_t uid);

    // The inside of a JSON string literal holding `text`, without the quotation marks.
    static std::string escaped(std::string_view text);
};

} // namespace zelmora
