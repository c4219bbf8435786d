#pragma once

// The requests that write site mail, both on the API host with client id 11:
//
//   permission  GET  /msg/send.php    from, to, token, clientid, lang, src, lang (sent twice): whether
//                                     the member may write and on which stamp terms (the reply code)
//   send        POST /msg/dosend.php  from, to, subject=sent_from_iphone, content, token, clientid,
//                                     the pay suffix (then &delay=1 on the resend after a purchase
//                                     that ended in "-91"), src, reply_msg_id when answering a mail,
//                                     lang, then posid when the recipient came with a tracking text
//
// The mail text and every other outside value go in escaped as values, so a text holding "&to=" or
// "&self_pay=1" arrives as typed and adds no parameter. The pay suffix and "&delay=1" are our own
// fixed texts. A voice mail goes through the voice clip controller instead, with the same stamp
// terms as a self-pay number.
//
// The two requests take their `src` from different tables: the permission request from the
// opener's entrance code (ATViewController::createMailSrcWithEntrance), the send request from the
// compose screen's come_from (srcForCome_from).

#include "Mail/MailRequests.h"

#include "kit/foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora {

// Who writes, read once from the shared state.
struct MailSendRequester {
    uint32_t uid = 0;
    std::string token;
    std::string appLang;

    static MailSendRequester current();
};

// One text mail as the send request carries it.
struct MailSend {
    uint32_t toUid = 0;
    std::string content;
    // The stamp terms: the permission reply code the mail is written under and the member's choice.
    int32_t stampType = 0;
    bool useStamp = false;
    // The one resend after a purchase that failed with "-91".
    bool delay = false;
    uint32_t src = 0;
    // The answered mail, when the mail answers one.
    std::optional<std::string> replyMsgId;
    // The recipient's tracking text; empty sends none.
    std::string posid;
};

// `retcode` and the optional `msg` of a permission or send reply.
struct MailSendReply {
    int retcode = -1;
    std::optional<std::string> msg;

    // A reply without `retcode` reads as -1, which refuses.
    static MailSendReply read(const kit::Value& reply);
};

class MailSendRequests {
public:
    static constexpr uint32_t CATALOG_SEND = 1;
    static constexpr int32_t CLIENT_ID = 11;

    // Stamp modes, the permission reply codes a mail is written under.
    static constexpr int32_t STAMP_NONE = 0;
    static constexpr int32_t STAMP_OFFERED = 1;
    static constexpr int32_t STAMP_FXBC = 2;

    // What the sender does on a text send's reply code.
    enum class SendOutcome { Sent, NeedsProducts, Failed };
    // What the sender does on the code of a failed voice upload. 1 says the service took the clip
    // and only moving the local file under its new id failed.
    enum class VoiceFailure { SentClipNotMoved, NeedsProducts, NeedsVoiceService, Failed };

    static MailRequest permission(const MailSendRequester& requester, uint32_t toUid, uint32_t src, uint32_t catalog);
    static MailRequest send(const MailSendRequester& requester, const MailSend& mail, uint32_t catalog = CATALOG_SEND);

    // "&self_pay=1" (mode 1) or "&self_pay=1&fxbc=1" (mode 2) when the stamp is chosen; else empty.
    static std::string_view paySuffix(int32_t stampType, bool useStamp);
    // The same terms for a voice upload: the mode when the stamp is chosen in mode 1 or 2, else 0.
    static uint32_t selfPay(int32_t stampType, bool useStamp);
    // The send request's source code for the compose screen's come_from: 0 -> 1, 1 -> 3, 2 -> 2,
    // any other 0.
    static uint32_t srcForCome_from(uint32_t come_from);

    static SendOutcome sendOutcome(int retcode);
    static VoiceFailure voiceFailure(int retcode);
    // The failure text's key of a voice upload: "send_mail_<code>" for -130 to -111, else
    // "mail_sent_failed".
    static std::string voiceFailureKey(int retcode);

    // The stamp mode after a bought product of `productType`: "diamond" and "mailsend" free the mail
    // (0), "preferential" and "golden" buy the second terms (2); other products keep the mode.
    static std::optional<int32_t> stampTypeAfterPurchase(std::string_view productType);
    // The preferential package (purchase tag 201) bought for the voice service says nothing of stamps.
    static bool purchaseSetsStampType(int purchaseingTag);
    // Only the purchase error "-91", outside the preferential package, sends the mail once more.
    static bool resendsAfterPurchaseFailure(std::string_view error, int purchaseingTag);

    // True when the text holds nothing but spaces and line feeds (tabs count as content).
    static bool isBlankText(std::string_view text);
    // The text of a voice mail: one space stands for none.
    static std::string voiceContent(std::string_view text);
};

} // namespace zelmora
