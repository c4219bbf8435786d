/*
 * Turns the service's dictionaries into the reply structs and Mail objects used by the mail lists.
 * A page is read in two steps: read() keeps the raw dictionaries, and readRow() later makes a Mail
 * from one of them, by way of readAd() or readMail() depending on msg_type. Ads are fitted into
 * the fields of a Mail, so some fields mean something else for them. Absent values fall back to
 * the defaults given here, so callers judge a reply by its retcode.
 */
#include "Mail/MailListReply.h"

#include "Extends/NSDictionary+Additions.h"
#include "Mail/MailRequests.h"
#include "Modal/Mail.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/StringCopyWarning.h"
#include "kit/foundation/Value.h"

namespace zelmora {

namespace {

// The value passes through int, so a negative number wraps: -1 becomes 4294967295.
uint32_t mailUnsignedValue(const kit::Value& element, std::string_view key)
{
    return static_cast<uint32_t>(getIntValueForKey(element, key, 0));
}

// The search goes on after the inserted text, so a replacement is not itself replaced again. The
// text searched for must not be empty, or the loop would not end.
KIT_FALSE_STRING_COPY_WARNING_OFF
std::string replaceAll(std::string text, std::string_view from, std::string_view to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}
KIT_FALSE_STRING_COPY_WARNING_ON

} // namespace

MailCountReply MailCountReply::read(const kit::Value& value)
{
    MailCountReply reply;
    reply.retcode = getIntValueForKey(value, "retcode", 0);
    // Clamped before the cast; otherwise a count of -1 would become over four billion mails and as
    // many pages to match.
    reply.count = static_cast<uint32_t>(std::max(0, getIntValueForKey(value, "count", 0)));
    return reply;
}

std::string MailPageReply::sendTimeText(const kit::Value& element)
{
    auto seconds = getLongLongValueValueForKey(element, "send_time", 0);
    return kit::DateFormatter("yyyy-MM-dd HH:mm").stringFromDate(kit::Date(double(seconds)));
}

std::shared_ptr<Mail> MailPageReply::readMail(const kit::Value& element, uint32_t box)
{
    auto mail = std::make_shared<Mail>();
    mail->msgType = mailUnsignedValue(element, "msg_type");
    mail->msg_id = getWholeStringValueForKey(element, "msg_id", "");
    mail->from_uid = mailUnsignedValue(element, "from_uid");
    mail->subject = getStringValueForKey(element, "subject", "");
    mail->user_info_detail = getStringValueForKey(element, "user_info_detail", "");
    mail->to_status = mailUnsignedValue(element, "to_status");
    mail->send_time_string = sendTimeText(element);
    mail->summary = getStringValueForKey(element, "ext2", "");
    mail->boxType = box;
    // Admin mail has its nickname under another key and needs no stamp: the largest read_free
    // passes the tests for "not 0" while differing from the 1 that isDeletable() looks for. The
    // early return leaves to_uid and rude_type at the defaults of Mail.
    if (box == MailRequests::BOX_ADMIN) {
        mail->user_info_nickname = getStringValueForKey(element, "nickname", "");
        mail->read_free = UINT32_MAX;
        return mail;
    }
    mail->to_uid = mailUnsignedValue(element, "to_uid");
    mail->user_info_nickname = replaceAll(getStringValueForKey(element, "user_info_nickname", ""), "&lt;", "<");
    mail->read_free = mailUnsignedValue(element, "read_free");
    mail->rude_type = mailUnsignedValue(element, "rude_type");
    return mail;
}

std::shared_ptr<Mail> MailPageReply::readAd(const kit::Value& element, uint32_t box)
{
    auto mail = std::make_shared<Mail>();
    mail->msgType = AD_TYPE;
    mail->user_info_nickname = getStringValueForKey(element, "title", " ");
    mail->user_info_detail = getStringValueForKey(element, "sub_title", " ");
    // For an ad, to_uid holds the target that the list hands to gotoView(), not a user.
    mail->to_uid = mailUnsignedValue(element, "go");
    mail->setLinkurl(getWholeStringValueForKey(element, "link", ""));
    mail->send_time_string = sendTimeText(element);
    mail->msg_id = getWholeStringValueForKey(element, "ad_id", "");
    // The same code 9 makes MailInfoView draw the "flag_ad" image after the title.
    mail->rude_type = AD_TYPE;
    mail->read_free = 1;
    mail->boxType = box;
    return mail;
}

MailPageReply MailPageReply::read(const kit::Value& value)
{
    MailPageReply reply;
    reply.retcode = getIntValueForKey(value, "retcode", 0);
    const kit::Value* list = kit::findValue(value, "msg_list");
    // Without a usable list the reply has no rows but keeps its retcode, so a success with no rows
    // is possible.
    if (!list || !list->is_array())
        return reply;
    reply.rows.reserve(list->size());
    for (const auto& element : *list) {
        // Elements that are not dictionaries are dropped, so there can be fewer rows than entries
        // in msg_list.
        if (element.is_object())
            reply.rows.push_back(element);
    }
    return reply;
}

std::shared_ptr<Mail> MailPageReply::readRow(const kit::Value& element, uint32_t box)
{
    return isAd(element) ? readAd(element, box) : readMail(element, box);
}

bool MailPageReply::isAd(const kit::Value& element)
{
    return mailUnsignedValue(element, "msg_type") == AD_TYPE;
}

std::string MailPageReply::rowId(const kit::Value& element)
{
    return getWholeStringValueForKey(element, isAd(element) ? "ad_id" : "msg_id", "");
}

// Returns 0 for an ad, as it has no sending user.
uint32_t MailPageReply::senderOf(const kit::Value& element)
{
    return isAd(element) ? 0 : mailUnsignedValue(element, "from_uid");
}

MailReadReply MailReadReply::read(const kit::Value& value)
{
    MailReadReply reply;
    reply.retcode = getIntValueForKey(value, "retcode", 0);
    reply.from_uid = mailUnsignedValue(value, "from_uid");
    reply.content = getStringValueForKey(value, "content", "");
    reply.to_status = mailUnsignedValue(value, "to_status");
    reply.voicemsg = mailUnsignedValue(value, "voicemsg");
    reply.voicelength = mailUnsignedValue(value, "voicelength");
    return reply;
}

} // namespace zelmora
