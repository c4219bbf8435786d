#include "Modal/ChatMessage.h"

#include "Extends/NSDictionary+Additions.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"

#include <cmath>
#include <mutex>

namespace zelmora {

namespace {

const char* errorKey(int32_t retcode)
{
    switch (retcode) {
    case 3: return "chat_err_3";
    case 4:
    case 101: return "chat_err_4";
    case 5: return "chat_err_5";
    case 6: return "chat_err_6";
    case 7: return "chat_err_7";
    case 8: return "chat_err_8";
    case 12: return "chat_err_12";
    case 13: return "chat_err_13";
    case 18: return "chat_err_18";
    case 19: return "chat_err_19";
    case 55: return "chat_err_55";
    case 100: return "chat_err_100";
    case 400: return "chat_err_400";
    case 500: return "chat_err_500";
    case -1: return "chat_err_-1";
    }
    return "chat_err_0";
}

// A member's uid; anything that is no uid (missing, not a number, out of range) reads as 0 rather
// than wrapping round to some other member.
uint32_t messageUidValue(const kit::Value& data, std::string_view key)
{
    auto uid = getLongLongValueValueForKey(data, key, 0);
    return uid > 0 && uid <= UINT32_MAX ? static_cast<uint32_t>(uid) : 0;
}

} // namespace

ChatMessage::ChatMessage()
    : msgId(timeBasedMessageId())
{
}

ChatMessage::ChatMessage(const kit::Value& frame)
{
    static const kit::Value noData = kit::Value::object();
    const kit::Value* found = kit::findValue(frame, "data");
    const kit::Value& data = found && found->is_object() ? *found : noData;

    isAck = getIntValueForKey(data, "ack", 0) != 0;
    msgId = getWholeStringValueForKey(data, "msgid", timeBasedMessageId());
    createdAt = static_cast<int64_t>(kit::Date::now().timeIntervalSince1970());
    msgType = getIntValueForKey(data, "msgtype", 0);
    readAttachment(data);
    content = getWholeStringValueForKey(data, "chatmsg", "");
    isOnline = true;
    msgStatus = kStatusDelivered;
    readSender(data);
}

std::shared_ptr<ChatMessage> ChatMessage::chatMessageWithJsonDictionary(const kit::Value& frame)
{
    return std::make_shared<ChatMessage>(frame);
}

void ChatMessage::readAttachment(const kit::Value& data)
{
    if (msgType == kVoiceType) {
        attachmentData = getWholeStringValueForKey(data, "msglength", "");
        attachmentData2 = getWholeStringValueForKey(data, "attachmentdata", "");
        linkURL = getWholeStringValueForKey(data, "boxtype", "");
        msgId = getWholeStringValueForKey(data, "msgid", ""); // A voice clip is only known by the id it was sent with.
        return;
    }
    if (msgType != kPhotoType && msgType != kGiftType && msgType != kAnimatedEmoticonType)
        return;
    auto ext = JSONObjectWithData(getWholeStringValueForKey(data, "ext", ""));
    if (!ext)
        return;
    if (msgType == kPhotoType) {
        linkURL = getWholeStringValueForKey(*ext, "f_fid", "");
    } else {
        linkURL = getWholeStringValueForKey(*ext, "g_link", "");
        attachmentData = getWholeStringValueForKey(*ext, "g_gid", "");
    }
}

void ChatMessage::readSender(const kit::Value& data)
{
    if (isAck) {
        isRead = true;
        retcode = getIntValueForKey(data, "code", 0);
        isOnline = getIntValueForKey(data, "online", 0) != 0;
        friendUid = messageUidValue(data, "to");
    } else {
        friendUid = messageUidValue(data, "from");
        friendNickname = getWholeStringValueForKey(data, "fromnick", "");
    }
}

std::optional<kit::Value> ChatMessage::JSONObjectWithData(std::string_view bytes)
{
    return kit::parseJson(bytes);
}

std::string ChatMessage::timeBasedMessageId()
{
    // Peers and the store know a message by its id, and a clock that stands still (a frozen date,
    // or two messages within a microsecond) would give two messages one id: unless the clock went
    // back, an id is at least a microsecond past the last one given.
    struct Given {
        double reading = -1;
        std::int64_t lastId = 0;
    };
    static std::mutex mutex;
    static Given given;
    double now = kit::Date::now().timeIntervalSince1970();
    auto id = static_cast<std::int64_t>(std::llround(now * 1e6));
    std::lock_guard lock(mutex);
    if (now >= given.reading && id <= given.lastId)
        id = given.lastId + 1;
    given = { now, id };
    if (id < 0)
        return timeBasedMessageId(now);
    constexpr std::int64_t kMicroseconds = 1000000;
    auto fraction = std::to_string(id % kMicroseconds);
    return std::to_string(id / kMicroseconds) + std::string(6 - fraction.size(), '0') + fraction;
}

std::string ChatMessage::timeBasedMessageId(double secondsSince1970)
{
    return kit::text::replaceAll(kit::format("%f", secondsSince1970), ".", "");
}

std::string ChatMessage::errDetail() const
{
    return kit::localized(errorKey(retcode));
}

} // namespace zelmora
