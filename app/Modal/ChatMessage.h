#pragma once

// One live-chat message: what the chat socket delivers, the row of the chat message store, and what
// the chat screens draw and send.
//
// The `data` object of a chat frame that carries a message (every key optional):
//   "ack" 0/1            the member's own message, acknowledged     -> isAck
//   "msgid" text         message id (default: a new time-based id)  -> msgId
//   "msgtype" integer    0 text, 1 voice clip, 6 photo, 1000 gift, 1001 animated emoticon,
//                        1002 customer-service mail shown as chat   -> msgType
//   "msglength" text     voice: clip length                         -> attachmentData
//   "attachmentdata"     voice: clip data                           -> attachmentData2
//   "boxtype" text       voice: box type                            -> linkURL
//   "ext" JSON text      photo: {"f_fid"} -> linkURL; gift and emoticon: {"g_link"} -> linkURL,
//                        {"g_gid"} -> attachmentData
//   "chatmsg" text       the text                                   -> content
//   "code", "online", "to"   acknowledgements: retcode, isOnline, friendUid
//   "from", "fromnick"       other messages: friendUid, friendNickname
// A uid that is missing or no uid at all (not a number, out of range) reads as 0.

#include "kit/foundation/ValueFwd.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora {

class ChatMessage {
public:
    // msgType values.
    static constexpr int32_t kVoiceType = 1;
    static constexpr int32_t kPhotoType = 6;
    static constexpr int32_t kVideoType = 7; // Never sent by this client; only its file is looked for.
    static constexpr int32_t kGiftType = 1000;
    static constexpr int32_t kAnimatedEmoticonType = 1001;
    static constexpr int32_t kServiceMailType = 1002;
    // msgStatus values.
    static constexpr int32_t kStatusDelivered = 0; // Or received.
    static constexpr int32_t kStatusSending = 1;
    static constexpr int32_t kStatusFailed = 2;

    // A new message with a time-based id.
    ChatMessage();
    // A message read from a chat frame (`initWithJsonDictionary:`).
    explicit ChatMessage(const kit::Value& frame);
    static std::shared_ptr<ChatMessage> chatMessageWithJsonDictionary(const kit::Value& frame);

    // Parsed JSON, or nothing when the bytes are no JSON.
    static std::optional<kit::Value> JSONObjectWithData(std::string_view bytes);
    // The current time in microseconds since 1970, as digits ("%f" of the seconds without its "."),
    // unique in the process while the clock stands still or goes on: an id is a microsecond past
    // the last one given when the time has not moved past that (a clock set back starts over).
    static std::string timeBasedMessageId();
    static std::string timeBasedMessageId(double secondsSince1970);

    // An acknowledgement whose result code is neither 0 nor 100.
    bool hasError() const { return retcode != 0 && retcode != 100; }
    // The localized text of the result code.
    std::string errDetail() const;
    // The type's attachment fields from a message object ("msglength", "attachmentdata", "boxtype"
    // for a voice clip, "ext" for a photo, gift or animated emoticon), which the offline messages
    // carry under the same keys. Run after msgType is set.
    void readAttachment(const kit::Value& data);

    uint32_t pk = 0;
    std::string msgId;
    int32_t msgType = 0;
    int32_t msgStatus = kStatusDelivered;
    int32_t msgSource = 0;
    int64_t createdAt = 0; // Whole seconds since 1970.
    std::string content;
    std::string linkURL;
    std::string attachmentData;
    std::string attachmentData2;
    uint32_t friendUid = 0;
    std::string friendNickname;
    bool isRead = false;
    bool isAck = false;
    bool isOnline = false;
    int32_t retcode = 0;

private:
    void readSender(const kit::Value& data);
};

} // namespace zelmora
