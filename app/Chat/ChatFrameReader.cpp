#include "Chat/ChatFrameReader.h"

#include "Extends/NSDictionary+Additions.h"
#include "Extends/ShownText.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Text.h"

#include <algorithm>
#include <cmath>

namespace zelmora {

namespace {

std::uint32_t uidValue(const kit::Value& dictionary, std::string_view key)
{
    auto uid = getLongLongValueValueForKey(dictionary, key, 0);
    return uid > 0 && uid <= UINT32_MAX ? static_cast<std::uint32_t>(uid) : 0;
}

// "<year> <MMdd>": exactly two parts at single spaces, else nothing is known.
void readBirthday(UserInfo& member, const std::string& birthday)
{
    auto parts = kit::text::split(birthday, " ");
    if (parts.size() != 2)
        return;
    member.birthday_year = parts[0];
    member.birthday = parts[1];
    member.generateAge();
}

} // namespace

std::shared_ptr<UserInfo> ChatFrameReader::memberOf(const kit::Value& item, OnlineField online)
{
    std::uint32_t uid = uidValue(item, "uid");
    if (uid == 0)
        return nullptr;
    auto member = std::make_shared<UserInfo>();
    member->uid = uid;
    member->nickName = getStringValueForKey(item, "nick", "");
    member->degree = getWholeStringValueForKey(item, "edu", "");
    member->marriage = getWholeStringValueForKey(item, "marr", "");
    member->avatarURL = getWholeStringValueForKey(item, "avatar", "");
    member->location = getStringValueForKey(item, "prov", "");
    member->subLocation = getStringValueForKey(item, "city", "");
    member->mostRecentDate = getLongLongValueValueForKey(item, "ctime", 0);
    if (online == OnlineField::Boolean)
        member->status = getBoolValueForKey(item, "online", false) ? 1 : 0;
    else
        member->status = static_cast<std::uint32_t>(std::max(0, getIntValueForKey(item, "online", 0)));
    readBirthday(*member, getWholeStringValueForKey(item, "birthday", ""));
    return member;
}

std::shared_ptr<ChatMessage> ChatFrameReader::offlineMessage(std::uint32_t sender, const kit::Value& item)
{
    auto message = std::make_shared<ChatMessage>();
    double sentAt = makeTimeWithString(getWholeStringValueForKey(item, "stime", ""));
    message->friendUid = sender;
    message->content = getWholeStringValueForKey(item, "content", "");
    message->createdAt = static_cast<std::int64_t>(std::floor(sentAt));
    message->msgId = getWholeStringValueForKey(item, "msgid", ChatMessage::timeBasedMessageId(sentAt));
    message->isAck = false;
    message->isRead = false;
    message->msgType = getIntValueForKey(item, "msgtype", 0);
    message->msgStatus = ChatMessage::kStatusDelivered;
    message->readAttachment(item);
    cutLongTexts(*message);
    return message;
}

std::shared_ptr<UserInfo> ChatFrameReader::noticeOf(int cmd, const kit::Value& data)
{
    auto notice = std::make_shared<UserInfo>();
    notice->uid = uidValue(data, "from");
    if (notice->uid == 0)
        notice->uid = uidValue(data, "uid");
    notice->nickName = getWholeStringValueForKey(data, "nick", "");
    if (notice->nickName.empty())
        notice->nickName = getWholeStringValueForKey(data, "nickname", "");
    bool hasFromAvatar = kit::findValue(data, "from_avatar") != nullptr;
    notice->avatarURL = getWholeStringValueForKey(data, hasFromAvatar ? "from_avatar" : "avatar", "");
    // Kept in memory with up to a hundred others (NotifierManager).
    bool cut = ShownText::cut(notice->nickName);
    cut = ShownText::cut(notice->avatarURL) || cut;
    if (cut)
        kit::log::warning(
            "chat hub: a notice's name or picture address cut to " + std::to_string(ShownText::kMaxBytes) + " bytes");
    notice->mostRecentDate = static_cast<std::int64_t>(kit::Date::now().timeIntervalSince1970());
    notice->msgType = static_cast<std::uint32_t>(cmd);
    notice->mostRecentMessage = kit::localized(kit::format("chat_msg_type_f_t_%d", cmd));
    return notice;
}

void ChatFrameReader::cutLongTexts(ChatMessage& message)
{
    std::size_t length = message.content.size();
    bool cut = false;
    for (std::string* text : { &message.content, &message.msgId, &message.linkURL, &message.attachmentData,
             &message.attachmentData2, &message.friendNickname })
        cut = ShownText::cut(*text) || cut;
    if (cut)
        kit::log::warning("chat hub: a received message of " + std::to_string(length) + " bytes of text from "
            + std::to_string(message.friendUid) + " kept cut to " + std::to_string(ShownText::kMaxBytes)
            + " bytes a text");
}

double ChatFrameReader::makeTimeWithString(std::string_view text)
{
    double current = kit::Date::now().timeIntervalSince1970();
    if (text.empty())
        return current;
    auto date = kit::DateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString(text);
    return date ? std::min(date->timeIntervalSince1970(), current) : current;
}

} // namespace zelmora
