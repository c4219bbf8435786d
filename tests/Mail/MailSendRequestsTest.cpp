/*
 * Checks how MailSendRequests builds the requests that send a mail, and how it maps reply codes
 * and purchases to the next step. Parameters are compared as whole strings, so their order,
 * repeats and escaping all count. The sender and the mail are passed in as arguments, so the tests
 * need no fixture and share only one constant sender. Later tests pin the mappings from codes,
 * products and sources one value at a time, including values just outside each group.
 */
#include "Mail/MailSendRequests.h"

#include "Connect/ServiceHosts.h"
#include "Handoff/PurchaseEngine.h"
#include "Parent/ATViewController.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

// The token holds a slash and a plus so that missing escaping would show: it must arrive as
// t%2F1%2B2.
const MailSendRequester kMe { 4242, "t/1+2", "zh-CN" };

TEST(MailSendRequests, permissionAsksWithLangTwiceAndEveryTextEscaped)
{
    // 77 becomes "to" and 3 becomes "src", while 9 is only the request's catalog and does not
    // appear in the parameters.
    auto request = MailSendRequests::permission(kMe, 77, 3, 9);
    EXPECT_EQ(request.url, ServiceHosts::shared().apiHost + "/msg/send.php");
    EXPECT_EQ(request.httpMethod, "GET");
    EXPECT_EQ(request.catalog, 9u);
    EXPECT_EQ(request.parameters, "from=4242&to=77&token=t%2F1%2B2&clientid=11&lang=zh-CN&src=3&lang=zh-CN");
}

TEST(MailSendRequests, sendBodyPlacesSuffixDelayReplyAndPosid)
{
    // Each row varies only what can change the end of the body; the recipient, the text and the
    // source stay the same.
    struct Case {
        const char* name;
        int32_t stampType;
        bool useStamp;
        bool delay;
        // No value leaves reply_msg_id out of the body, and an empty posid below does the same for
        // posid.
        std::optional<std::string> replyMsgId;
        std::string posid;
        const char* tail; // After "...&clientid=11".
    };
    // The optional parts keep a fixed order: self_pay, fxbc, delay, src, reply_msg_id, lang,
    // posid. Mode 1 adds self_pay and mode 2 adds self_pay and fxbc, but only when the stamp is
    // chosen; mode 0 and an unknown mode add nothing.
    const Case cases[] = {
        { "mode 0 chosen", 0, true, false, {}, "", "&src=2&lang=zh-CN" },
        { "mode 1 chosen", 1, true, false, {}, "", "&self_pay=1&src=2&lang=zh-CN" },
        { "mode 1 not chosen", 1, false, false, {}, "", "&src=2&lang=zh-CN" },
        { "mode 2 chosen", 2, true, false, {}, "", "&self_pay=1&fxbc=1&src=2&lang=zh-CN" },
        { "mode 2 not chosen", 2, false, false, {}, "", "&src=2&lang=zh-CN" },
        { "unknown mode", 5, true, false, {}, "", "&src=2&lang=zh-CN" },
        { "resend", 2, true, true, {}, "", "&self_pay=1&fxbc=1&delay=1&src=2&lang=zh-CN" },
        { "resend free", 0, false, true, {}, "", "&delay=1&src=2&lang=zh-CN" },
        { "posid last", 1, true, false, {}, "rec 7&x=1", "&self_pay=1&src=2&lang=zh-CN&posid=rec%207%26x%3D1" },
        { "answer", 1, true, true, "12_3&a", "p",
            "&self_pay=1&delay=1&src=2&reply_msg_id=12_3%26a&lang=zh-CN&posid=p" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MailSend mail { 77, "Hi", c.stampType, c.useStamp, c.delay, 2, c.replyMsgId, c.posid };
        auto request = MailSendRequests::send(kMe, mail);
        EXPECT_EQ(request.url, ServiceHosts::shared().apiHost + "/msg/dosend.php");
        EXPECT_EQ(request.httpMethod, "POST");
        // When send() gets no third argument the catalog is CATALOG_SEND. The next test passes 22
        // and gets 22 back.
        EXPECT_EQ(request.catalog, MailSendRequests::CATALOG_SEND);
        EXPECT_EQ(request.parameters,
            std::string("from=4242&to=77&subject=sent_from_iphone&content=Hi&token=t%2F1%2B2&clientid=11") + c.tail);
    }
}

TEST(MailSendRequests, typedTextArrivesAsTypedAndAddsNoParameter)
{
    // The text holds the characters that separate parameters. Escaped, "&to=9" becomes
    // "%26to%3D9", so the body keeps a single "to", and the line feed and the percent sign arrive
    // as %0A and %25.
    MailSend mail { 77, "a&to=9&self_pay=1\nb=c%", 0, false, false, 0, std::nullopt, "" };
    auto body = MailSendRequests::send(kMe, mail, 22).parameters;
    EXPECT_EQ(body,
        "from=4242&to=77&subject=sent_from_iphone&content=a%26to%3D9%26self_pay%3D1%0Ab%3Dc%25&token=t%2F1%2B2"
        "&clientid=11&src=0&lang=zh-CN");
    EXPECT_EQ(MailSendRequests::send(kMe, mail, 22).catalog, 22u);
}

TEST(MailSendRequests, sendSourceTableDiffersFromThePermissionTable)
{
    // Entrances 0, 1 and 2 have sources of their own, and the other values tried here give 0.
    const std::pair<uint32_t, uint32_t> sendRows[] = { { 0, 1 }, { 1, 3 }, { 2, 2 }, { 10, 0 }, { 107, 0 },
        { 513, 0 } };
    for (auto [come_from, src] : sendRows)
        EXPECT_EQ(MailSendRequests::srcForCome_from(come_from), src) << come_from;
    // The same entrance, 10, gives 0 in the send table above, so one table cannot stand in for the
    // other.
    EXPECT_EQ(ATViewController::createMailSrcWithEntrance(10), 4u);
}

TEST(MailSendRequests, selfPayFollowsTheSameTermsAsTheSuffix)
{
    EXPECT_EQ(MailSendRequests::selfPay(2, true), 2u);
    EXPECT_EQ(MailSendRequests::selfPay(1, true), 1u);
    EXPECT_EQ(MailSendRequests::selfPay(2, false), 0u);
    EXPECT_EQ(MailSendRequests::selfPay(1, false), 0u);
    EXPECT_EQ(MailSendRequests::selfPay(0, true), 0u);
    // A type of 3 gives 0 even when the stamp is chosen, so the result is not simply the stamp
    // type passed through.
    EXPECT_EQ(MailSendRequests::selfPay(3, true), 0u);
}

TEST(MailSendRequests, replyCodesChooseWhatTheSenderDoes)
{
    using Send = MailSendRequests::SendOutcome;
    EXPECT_EQ(MailSendRequests::sendOutcome(1), Send::Sent);
    EXPECT_EQ(MailSendRequests::sendOutcome(-8), Send::NeedsProducts);
    EXPECT_EQ(MailSendRequests::sendOutcome(-126), Send::NeedsProducts);
    EXPECT_EQ(MailSendRequests::sendOutcome(0), Send::Failed);
    // The same -98 asks for the voice service when a voice mail fails, but is a plain failure for
    // text.
    EXPECT_EQ(MailSendRequests::sendOutcome(-98), Send::Failed);

    using Voice = MailSendRequests::VoiceFailure;
    // Code 1 is the success code for text, so here too it must not count as an unsent mail.
    EXPECT_EQ(MailSendRequests::voiceFailure(1), Voice::SentClipNotMoved);
    EXPECT_EQ(MailSendRequests::voiceFailure(-8), Voice::NeedsProducts);
    EXPECT_EQ(MailSendRequests::voiceFailure(-126), Voice::NeedsProducts);
    EXPECT_EQ(MailSendRequests::voiceFailure(-98), Voice::NeedsVoiceService);
    EXPECT_EQ(MailSendRequests::voiceFailure(-3), Voice::Failed);

    // Three codes have a message key of their own, built from the code. Their neighbours -131 and
    // -110 fall back to the general key, which shows that the match is not a range reaching past
    // either end.
    const std::pair<int, const char*> keys[] = { { -130, "send_mail_-130" }, { -120, "send_mail_-120" },
        { -111, "send_mail_-111" }, { -131, "mail_sent_failed" }, { -110, "mail_sent_failed" },
        { -3, "mail_sent_failed" } };
    for (auto [code, key] : keys)
        EXPECT_EQ(MailSendRequests::voiceFailureKey(code), key) << code;
}

TEST(MailSendRequests, purchasesSetTheModeAndOnlyMinus91ResendsOutsideTag201)
{
    EXPECT_EQ(MailSendRequests::stampTypeAfterPurchase("diamond"), 0);
    EXPECT_EQ(MailSendRequests::stampTypeAfterPurchase("mailsend"), 0);
    EXPECT_EQ(MailSendRequests::stampTypeAfterPurchase("preferential"), 2);
    EXPECT_EQ(MailSendRequests::stampTypeAfterPurchase("golden"), 2);
    // A product that sets no mode gives no value instead of 0, because 0 is itself a valid mode.
    EXPECT_EQ(MailSendRequests::stampTypeAfterPurchase("stamp"), std::nullopt);

    EXPECT_TRUE(MailSendRequests::resendsAfterPurchaseFailure("-91", 0));
    // Both conditions must hold: the code is "-91" and the purchase does not carry the
    // preferential tag.
    EXPECT_FALSE(MailSendRequests::resendsAfterPurchaseFailure("-91", PurchaseEngine::kPreferentialTag));
    EXPECT_FALSE(MailSendRequests::resendsAfterPurchaseFailure("-92", 0));
    EXPECT_FALSE(MailSendRequests::resendsAfterPurchaseFailure("cancel.", 0));
    EXPECT_FALSE(MailSendRequests::purchaseSetsStampType(PurchaseEngine::kPreferentialTag));
}

TEST(MailSendRequests, blankTextIsSpacesAndLineFeedsOnly)
{
    EXPECT_TRUE(MailSendRequests::isBlankText(""));
    EXPECT_TRUE(MailSendRequests::isBlankText(" \n  \n"));
    // A tab counts as text, so a general whitespace test would be too wide here.
    EXPECT_FALSE(MailSendRequests::isBlankText("\t"));
    EXPECT_FALSE(MailSendRequests::isBlankText(" a "));
    // Empty voice text is sent as a single space, while other text passes through unchanged.
    EXPECT_EQ(MailSendRequests::voiceContent(""), " ");
    EXPECT_EQ(MailSendRequests::voiceContent("hi"), "hi");
}

TEST(MailSendRequests, replyWithoutCodeRefusesAndAnEmptyTextIsNone)
{
    auto missing = MailSendReply::read(kit::Value::parse(R"({"msg":"no"})"));
    // A reply without a code reads as -1 and so cannot be taken for 1, the code for a sent mail.
    EXPECT_EQ(missing.retcode, -1);
    EXPECT_EQ(missing.msg, "no");
    auto empty = MailSendReply::read(kit::Value::parse(R"({"retcode":"2","msg":""})"));
    // The code may arrive as a string: "2" is read as the number 2.
    EXPECT_EQ(empty.retcode, 2);
    EXPECT_EQ(empty.msg, std::nullopt);
}

} // namespace
} // namespace zelmora
