#pragma once

// What the chat hub reads out of received frames:
//
//   60, 61, 63  members: "uid", "ctime", "nick", "edu", "marr", "avatar", "prov", "city", "online",
//               "birthday" ("<year> <MMdd>")
//   62          messages kept while offline: per sender {"uid", "con": [ {"content", "stime"
//               "yyyy-MM-dd HH:mm:ss", "msgid", "msgtype", "msglength", "attachmentdata",
//               "boxtype", "ext"} ]}
//   102-104, 1300, 1301, 1353, 1355   a notice about another member: "from" (or "uid"), "nick"
//               (or "nickname"), "from_avatar" (or "avatar")
//
// A missing member reads as 0 or the empty text. A text past ShownText::kMaxBytes (a message's text,
// a member's or a notice's name ...) is kept cut at the last character that ends within it: a peer
// may put up to a frame's 1 MiB into any of them.

#include "Modal/ChatMessage.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zelmora {

class ChatFrameReader {
public:
    enum class OnlineField { Boolean, Integer };

    // A member of a list or of a friend's details; nothing for a uid of 0.
    static std::shared_ptr<UserInfo> memberOf(const kit::Value& item, OnlineField online);
    // One message of an offline sender, dated by makeTimeWithString.
    static std::shared_ptr<ChatMessage> offlineMessage(std::uint32_t sender, const kit::Value& item);
    // The notice a frame of `cmd` carries, dated now.
    static std::shared_ptr<UserInfo> noticeOf(int cmd, const kit::Value& data);
    // Cuts every text of a received message, with a log line when one was longer.
    static void cutLongTexts(ChatMessage& message);
    // Seconds since 1970 of an offline message's time in the process zone, never later than now;
    // now for an empty or unreadable text.
    static double makeTimeWithString(std::string_view text);
};

} // namespace zelmora
