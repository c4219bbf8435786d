/*
 * Builds the permission and send requests for site mail and turns reply codes and purchases into
 * the sender's next step. The functions keep no state: the caller holds the stamp mode and the
 * member's choice and passes them in each time. Text and voice mail share these terms, as
 * parameters from paySuffix() and as a number from selfPay().
 */
#include "Mail/MailSendRequests.h"

#include "Common/ShareData.h"
#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Extends/NSDictionary+Additions.h"
#include "Handoff/PurchaseEngine.h"
#include "Modal/DeviceInfo.h"

#include "kit/foundation/Format.h"

#include <algorithm>

namespace zelmora {

namespace {

constexpr std::string_view kSelfPay = "&self_pay=1";
constexpr std::string_view kSelfPayFxbc = "&self_pay=1&fxbc=1";
constexpr std::string_view kMailSendDelay = "&delay=1";

} // namespace

MailSendRequester MailSendRequester::current()
{
    const auto& share = ShareData::sharedInstance();
    const auto& device = *share.deviceInfo();
    return { share.currentUid(), device.token, device.appLang };
}

MailSendReply MailSendReply::read(const kit::Value& reply)
{
    MailSendReply result { getIntValueForKey(reply, "retcode", -1), std::nullopt };
    // An empty text explains nothing; the caller's own text is shown instead.
    if (auto msg = getStringValueForKey(reply, "msg", ""); !msg.empty())
        result.msg = std::move(msg);
    return result;
}

MailRequest MailSendRequests::permission(const MailSendRequester& r, uint32_t toUid, uint32_t src, uint32_t catalog)
{
    return { ServiceHosts::apiUrl("/msg/send.php"), "GET",
        formatParameters("from=%d&to=%d&token=%@&clientid=%d&lang=%@&src=%d&lang=%@", r.uid, toUid, r.token, CLIENT_ID,
            r.appLang, src, r.appLang),
        catalog };
}

MailRequest MailSendRequests::send(const MailSendRequester& r, const MailSend& mail, uint32_t catalog)
{
    std::string body = formatParameters("from=%d&to=%d&subject=sent_from_iphone&content=%@&token=%@&clientid=%d", r.uid,
        mail.toUid, mail.content, r.token, CLIENT_ID);
    // Mode 2 with the stamp chosen and a delayed resend gives "&self_pay=1&fxbc=1&delay=1",
    // followed by the source.
    body += paySuffix(mail.stampType, mail.useStamp);
    if (mail.delay)
        body += kMailSendDelay;
    body += formatParameters("&src=%d", mail.src);
    if (mail.replyMsgId)
        body += formatParameters("&reply_msg_id=%@", *mail.replyMsgId);
    body += formatParameters("&lang=%@", r.appLang);
    if (!mail.posid.empty())
        body += formatParameters("&posid=%@", mail.posid);
    return { ServiceHosts::apiUrl("/msg/dosend.php"), "POST", std::move(body), catalog };
}

std::string_view MailSendRequests::paySuffix(int32_t stampType, bool useStamp)
{
    // The mode alone charges nothing; the member must have chosen the stamp as well. The returned
    // views point at constants, so they stay valid.
    if (!useStamp)
        return {};
    switch (stampType) {
    case STAMP_OFFERED:
        return kSelfPay;
    case STAMP_FXBC:
        return kSelfPayFxbc;
    default:
        return {};
    }
}

uint32_t MailSendRequests::selfPay(int32_t stampType, bool useStamp)
{
    // Must accept the same modes as paySuffix(), or text and voice mail would go out on different
    // terms.
    return useStamp && (stampType == STAMP_OFFERED || stampType == STAMP_FXBC) ? uint32_t(stampType) : 0;
}

uint32_t MailSendRequests::srcForCome_from(uint32_t come_from)
{
    switch (come_from) {
    case 0:
        return 1;
    case 1:
        return 3;
    case 2:
        return 2;
    default:
        return 0;
    }
}

MailSendRequests::SendOutcome MailSendRequests::sendOutcome(int retcode)
{
    if (retcode == 1)
        return SendOutcome::Sent;
    if (retcode == -8 || retcode == -126)
        return SendOutcome::NeedsProducts;
    return SendOutcome::Failed;
}

MailSendRequests::VoiceFailure MailSendRequests::voiceFailure(int retcode)
{
    // Code -98 has a meaning of its own here, while sendOutcome() counts it as a plain failure.
    switch (retcode) {
    case 1:
        return VoiceFailure::SentClipNotMoved;
    case -8:
    case -126:
        return VoiceFailure::NeedsProducts;
    case -98:
        return VoiceFailure::NeedsVoiceService;
    default:
        return VoiceFailure::Failed;
    }
}

std::string MailSendRequests::voiceFailureKey(int retcode)
{
    // Both ends belong to the range: -111 gives "send_mail_-111", while -110 gives the general
    // key.
    if (retcode >= -130 && retcode <= -111)
        return kit::format("send_mail_%d", retcode);
    return "mail_sent_failed";
}

std::optional<int32_t> MailSendRequests::stampTypeAfterPurchase(std::string_view productType)
{
    // No value means "keep the current mode", which differs from STAMP_NONE, a real change to 0.
    if (productType == "diamond" || productType == "mailsend")
        return STAMP_NONE;
    if (productType == "preferential" || productType == "golden")
        return STAMP_FXBC;
    return std::nullopt;
}

bool MailSendRequests::purchaseSetsStampType(int purchaseingTag)
{
    return purchaseingTag != PurchaseEngine::kPreferentialTag;
}

bool MailSendRequests::resendsAfterPurchaseFailure(std::string_view error, int purchaseingTag)
{
    // The error is compared as text, so it has to be exactly "-91".
    return error == "-91" && purchaseSetsStampType(purchaseingTag);
}

bool MailSendRequests::isBlankText(std::string_view text)
{
    // An empty text is blank too, since all_of holds for an empty range.
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n'; });
}

std::string MailSendRequests::voiceContent(std::string_view text)
{
    // Text made of spaces alone passes unchanged; just the empty text is replaced.
    return text.empty() ? std::string(" ") : std::string(text);
}

} // namespace zelmora
