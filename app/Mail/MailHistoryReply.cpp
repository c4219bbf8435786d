#include "Mail/MailHistoryReply.h"

#include "Extends/NSDictionary+Additions.h"
#include "Modal/Mail.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Date.h"
#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/Value.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace zelmora {

namespace {

std::optional<int64_t> wholeNumber(const kit::Value& entry, const char* key)
{
    auto found = entry.find(key);
    if (found == entry.end())
        return std::nullopt;
    if (found->is_number())
        return kit::longLongValue(*found);
    if (!found->is_string())
        return std::nullopt;
    const auto& text = found->get_ref<const std::string&>();
    bool numeric = !text.empty()
        && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
    return numeric ? std::optional<int64_t>(getLongLongValueValueForKey(entry, key, 0)) : std::nullopt;
}

std::string mailLowered(const std::string& text)
{
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

std::shared_ptr<Mail> readEntry(const kit::Value& entry, const char* idKey, const MailHistoryReply::Parties& parties)
{
    auto mail = std::make_shared<Mail>();
    mail->msg_id = getWholeStringValueForKey(entry, idKey, "");
    mail->from_uid = static_cast<uint32_t>(getIntValueForKey(entry, "from_uid", 0));
    mail->to_uid = static_cast<uint32_t>(getIntValueForKey(entry, "to_uid", 0));
    mail->subject = getStringValueForKey(entry, "subject", "");
    mail->content = getStringValueForKey(entry, "content", "");
    mail->contentUnescapingFromHTML();
    mail->send_time_string = MailHistoryReply::sendTimeText(entry);
    int voicemsg = getIntValueForKey(entry, "voicemsg", 0);
    if (voicemsg != 0) {
        mail->msgType = static_cast<uint32_t>(voicemsg);
        int length = getIntValueForKey(entry, "voicelength", 1);
        mail->voicelength = static_cast<uint32_t>(length == 0 ? 1 : length);
    }
    mail->user_info_nickname = mail->from_uid == parties.me ? parties.myNickname : parties.theirNickname;
    return mail;
}

MailHistoryReply readList(const kit::Value& value, const char* listKey, const char* idKey,
    const MailHistoryReply::Parties& parties)
{
    MailHistoryReply reply;
    reply.retcode = getIntValueForKey(value, "retcode", 0);
    for (const auto& entry : getArrayValueForKey(value, listKey, kit::Value::array())) {
        if (!entry.is_object() || getWholeStringValueForKey(entry, "from_uid", "").empty())
            continue;
        reply.mails.push_back(readEntry(entry, idKey, parties));
        if (reply.firstOtherMsgId.empty() && reply.mails.back()->from_uid != parties.me)
            reply.firstOtherMsgId = reply.mails.back()->msg_id;
    }
    MailHistoryReply::sortBySendTime(reply.mails);
    return reply;
}

} // namespace

std::string MailHistoryReply::sendTimeText(const kit::Value& entry)
{
    auto seconds = wholeNumber(entry, "send_time");
    if (!seconds)
        return {};
    return kit::DateFormatter("yy-MM-dd HH:mm").stringFromDate(kit::Date(double(*seconds)));
}

void MailHistoryReply::sortBySendTime(std::vector<std::shared_ptr<Mail>>& mails)
{
    std::stable_sort(mails.begin(), mails.end(), [](const auto& a, const auto& b) {
        return mailLowered(a->send_time_string) < mailLowered(b->send_time_string);
    });
}

MailHistoryReply MailHistoryReply::readHistory(const kit::Value& value, const Parties& parties)
{
    return readList(value, "msg_list", "msg_id", parties);
}

MailHistoryReply MailHistoryReply::readExchange(const kit::Value& value, const Parties& parties)
{
    return readList(value, "list", "msgid", parties);
}

std::shared_ptr<UserInfo> MailProfileReply::read(const kit::Value& value)
{
    if (getIntValueForKey(value, "retcode", 0) != 1)
        return nullptr;
    auto info = getDictionaryValueForKey(value, "userinfo");
    if (!info || !info->contains("2") || (*info)["2"].is_null())
        return nullptr;
    auto user = std::make_shared<UserInfo>();
    user->uid = static_cast<uint32_t>(getIntValueForKey(value, "uid", 0));
    user->nickName = getStringValueForKey(*info, "3", "");
    user->sex = getWholeStringValueForKey(*info, "2", "");
    user->birthday_year = getWholeStringValueForKey(*info, "6", "");
    user->birthday = getWholeStringValueForKey(*info, "5", "");
    user->degree = getWholeStringValueForKey(*info, "104", "");
    user->salary = getWholeStringValueForKey(*info, "114", "");
    auto height = wholeNumber(*info, "112");
    if (height && *height > 0 && *height <= UINT32_MAX)
        user->height = static_cast<uint32_t>(*height);
    user->avatarURL = getWholeStringValueForKey(*info, "221", "");
    user->location = getWholeStringValueForKey(*info, "100", "");
    user->subLocation = getWholeStringValueForKey(*info, "101", "");
    user->marriage = getWholeStringValueForKey(*info, "105", "");
    user->generateAge();
    return user;
}

} // namespace zelmora
