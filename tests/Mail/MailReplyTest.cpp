/*
 * Checks everything the reading screen sends: text replies, voice clips, block changes and
 * complaints. A text goes to /msg/dosend.php and a clip to /soundmsg/send.php with the typed text
 * as its content. What was typed or recorded is kept after a failure and cleared after a success,
 * so the next send can repeat it. For a recording the order of calls matters: it begins, the
 * finger lifts, and then the finished report arrives, with the place of the lift deciding between
 * sending and deleting.
 */
#include "tests/Mail/MailReadTestSupport.h"
#include "tests/Parent/FakePurchaseEngine.h"

#include "Handoff/PurchaseEngine.h"

#include "kit/ui/ActionSheet.h"
#include "kit/ui/AlertPresenter.h"
#include "kit/ui/Button.h"

namespace zelmora::testing {
namespace {

using MailReply = MailReadTest;

// Gives null when nothing is on top or when the top view is not an action sheet, so callers assert
// the result before they use it.
std::shared_ptr<kit::ui::ActionSheet> sheet()
{
    return std::dynamic_pointer_cast<kit::ui::ActionSheet>(kit::ui::AlertPresenter::shared().topView());
}

constexpr const char* kSent = R"({"retcode":1})";

// The mail can be named as the answered one if the correspondent wrote it. For a mail of one's own
// the field is left out entirely, not sent empty.
TEST_F(MailReply, aTextReplyNamesTheAnsweredMailOnlyWhenTheCorrespondentWroteIt)
{
    struct Case {
        uint32_t from;
        uint32_t to;
        const char* replyMsgId;
    };
    for (const auto& c : { Case { kAnna, kMe, "m1" }, Case { kMe, kAnna, "(absent)" } }) {
        SCOPED_TRACE(c.replyMsgId);
        fake.respond("POST", "/msg/dosend.php", kSent);
        open(mail("m1", c.from, c.to, "Hello there"));
        // The log still holds the first case's request when the second one runs, so the check
        // counts from here.
        size_t before = fake.requestsTo("/msg/dosend.php").size();
        // The ampersands and "&to=1" would start new fields in a URL-encoded body. They have to
        // arrive as plain content of the multipart form.
        type("Fine & you?\nSee you &to=1");
        reader->actionSendMail();
        run();
        auto sent = fake.requestsTo("/msg/dosend.php");
        ASSERT_EQ(sent.size(), before + 1);
        auto fields = formFields(sent.back().body);
        // The fields are compared in order, with reply_msg_id at the end when it is there.
        std::vector<std::pair<std::string, std::string>> expected { { "from", "4242" }, { "to", "500" },
            { "subject", "msg from iPhone" }, { "content", "Fine & you?\nSee you &to=1" }, { "token", "t1" },
            { "clientid", "11" }, { "src", "3" } };
        if (std::string(c.replyMsgId) != "(absent)")
            expected.emplace_back("reply_msg_id", c.replyMsgId);
        EXPECT_EQ(fields, expected);
        EXPECT_EQ(tip(), text("mail_sent_sucessful"));
        EXPECT_EQ(reader->replyField()->text(), "");
    }
}

TEST_F(MailReply, emptyAndBlankTextsSendNothing)
{
    open(fromAnna());
    reader->actionSendMail();
    EXPECT_EQ(tip(), text("mail_conent_empty"));
    // Spaces and line breaks alone count as empty; the tab further down does not.
    type(" \n \n");
    reader->actionSendMail();
    run();
    EXPECT_EQ(tip(), text("mail_conent_empty"));
    // Called directly, this path has its own notice, which speaks of a missing text and a missing
    // clip.
    reader->replyMail2("");
    EXPECT_EQ(tip(), text("mail_conent_and_voice_empty"));
    EXPECT_TRUE(fake.requestsTo("/msg/dosend.php").empty());
    type("\t");
    fake.respond("POST", "/msg/dosend.php", kSent);
    reader->actionSendMail();
    run();
    EXPECT_EQ(fake.requestsTo("/msg/dosend.php").size(), 1u) << "a tab is content";
}

// Of these codes -111 and -128 have a tip of their own, and the others share the general one. The
// text stays in the field each time, so the member does not have to type it again.
TEST_F(MailReply, replyCodesShowTheirTipsAndTheTextStaysAfterAFailure)
{
    struct Case {
        const char* reply;
        const char* tip;
    };
    open(fromAnna());
    for (const auto& c : { Case { R"({"retcode":-111})", "send_mail_-111" },
             Case { R"({"retcode":-128})", "send_mail_-128" }, Case { R"({"retcode":-110})", "mail_sent_failed" },
             Case { R"({"retcode":-129})", "mail_sent_failed" }, Case { R"({"retcode":-130})", "mail_sent_failed" } }) {
        SCOPED_TRACE(c.reply);
        fake.respond("POST", "/msg/dosend.php", c.reply);
        type("Hi");
        reader->actionSendMail();
        run();
        EXPECT_EQ(tip(), text(c.tip));
        EXPECT_EQ(reader->replyField()->text(), "Hi");
    }
    fake.respond("POST", "/msg/dosend.php", kit::testing::FakeReply::failure(kit::UrlErrorCode::CannotConnectToHost));
    // Nothing is typed before this send: the "Hi" left by the last refusal is what goes out again.
    reader->actionSendMail();
    run();
    EXPECT_NE(tip(), "");
    EXPECT_EQ(reader->replyField()->text(), "Hi");
}

TEST_F(MailReply, aSentReplyJoinsALoadedHistoryAndMarksTheMailAnswered)
{
    auto unread = fromAnna();
    open(unread);
    fake.respond("POST", "/msg/dosend.php", kSent);
    type("First reply");
    reader->actionSendMail();
    run();
    EXPECT_TRUE(reader->arrayMails().empty()) << "the history was never loaded";
    // The screen works on the very object it was given, so the mail known to the caller is marked
    // as answered too.
    EXPECT_EQ(unread->to_status, 2u);

    // The service's history holds m1 alone, so the second reply is the one entry the screen adds
    // itself.
    fake.respond("GET", "/msg/chat.php", R"({"msg_list":[{"msg_id":"m1","from_uid":500,"send_time":1767225000}]})");
    reader->expandBtnClick();
    run();
    type("Second reply");
    reader->actionSendMail();
    run();
    ASSERT_EQ(reader->arrayMails().size(), 2u);
    EXPECT_EQ(reader->arrayMails().back()->content, "Second reply");
    EXPECT_EQ(reader->arrayMails().back()->from_uid, kMe);
    EXPECT_EQ(mailRows(), 4);
}

// One second is the least a clip may last: 999 ms is turned down and its file deleted, while 1000
// ms is sent without a press on send.
TEST_F(MailReply, aClipOfASecondOrMoreIsSentAtOnceWithTheTypedTextOrABlank)
{
    open(fromAnna());
    fake.respond("POST", "/soundmsg/send.php", R"({"retcode":-120,"error":"refused"})");
    record("111", 999);
    EXPECT_EQ(tip(), text("chat_record_time_notenough"));
    EXPECT_FALSE(reader->speechController()->speechFileExistsAtPath("111"));
    EXPECT_TRUE(fake.requestsTo("/soundmsg/send.php").empty());

    record("222", 1000);
    run();
    EXPECT_NE(driver.findByText("   1s"), nullptr) << "the clip waits in its bar";
    ASSERT_EQ(fake.requestsTo("/soundmsg/send.php").size(), 1u);
    auto fields = formFields(fake.requestsTo("/soundmsg/send.php")[0].body);
    EXPECT_EQ(field(fields, "to"), "500");
    EXPECT_EQ(field(fields, "length"), "1000");
    // With nothing typed the content is a single blank and not an empty field.
    EXPECT_EQ(field(fields, "content"), " ");
    EXPECT_EQ(field(fields, "self_pay"), "0");
    EXPECT_EQ(field(fields, "reply_msg_id"), "m1");
    EXPECT_EQ(tip(), text("send_mail_-120"));
    EXPECT_NE(driver.findByText("   1s"), nullptr) << "a refused clip waits for the next send";

    // With the exchange shown, the sent clip joins it under the service's id.
    fake.respond("GET", "/msg/chat.php", R"({"msg_list":[{"msg_id":"m1","from_uid":500,"send_time":1767225000}]})");
    reader->expandBtnClick();
    run();
    fake.respond("POST", "/soundmsg/send.php", R"({"retcode":1,"msgid":{"outbox_id":"9001"}})");
    type("with words");
    // A waiting clip makes this send go to the voice address again, with the typed words as its
    // content, and not to the one for texts.
    reader->actionSendMail();
    run();
    fields = formFields(fake.requestsTo("/soundmsg/send.php").back().body);
    EXPECT_EQ(field(fields, "content"), "with words");
    EXPECT_EQ(field(fields, "length"), "1000") << "the same clip";
    EXPECT_EQ(tip(), text("mail_sent_sucessful"));
    ASSERT_EQ(reader->arrayMails().size(), 2u);
    // The clip was recorded as "222" but joins the exchange under the outbox_id from the reply.
    EXPECT_EQ(reader->arrayMails().back()->msg_id, "9001");
    EXPECT_EQ(driver.findByText("   1s"), nullptr);
}

// Reports each code straight to the screen, without an upload. The tips differ from those for
// texts: -130 has its own here but gets the general one for a text reply. Code 1 arrives by the
// same callback and still shows the success tip.
TEST_F(MailReply, uploadRefusalsByCode)
{
    struct Case {
        const char* retcode;
        const char* tip;
    };
    open(fromAnna());
    auto& speech = *reader->speechController();
    for (const auto& c : { Case { "-130", "send_mail_-130" }, Case { "-111", "send_mail_-111" },
             Case { "-131", "mail_sent_failed" }, Case { "-110", "mail_sent_failed" },
             Case { "-3", "mail_sent_failed" }, Case { "1", "mail_sent_sucessful" } }) {
        SCOPED_TRACE(c.retcode);
        reader->speechUploadFailed(speech, "c", { c.retcode, "x" });
        EXPECT_EQ(tip(), text(c.tip));
    }
}

TEST_F(MailReply, theVoiceServiceOfferBuysThePackageAndThenSendsAgain)
{
    open(fromAnna());
    // This code brings up an offer to buy in place of a tip.
    reader->speechUploadFailed(*reader->speechController(), "c", { "-98", "" });
    auto shown = sheet();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->tag(), 5);
    EXPECT_EQ(shown->title(), text("chat_buy_voice_sevice"));

    fake.respond("POST", "/msg/dosend.php", kSent);
    type("after buying");
    // Any purchase reports to the same callback, so the engine's tag has to tell which one
    // finished. Tag 0 must leave the typed text unsent.
    FakePurchaseEngine other(0);
    reader->purchaseSuccessed(other, nullptr);
    run();
    EXPECT_TRUE(fake.requestsTo("/msg/dosend.php").empty()) << "only the package of the offer resends";
    FakePurchaseEngine package(PurchaseEngine::kPreferentialTag);
    reader->purchaseSuccessed(package, nullptr);
    run();
    EXPECT_EQ(fake.requestsTo("/msg/dosend.php").size(), 1u);
}

// The report at 59999 ms changes nothing, while the one at 60000 ends the recording as if the
// finger had lifted on the button. One request in all means that the later lift neither discards
// the clip nor sends it twice.
TEST_F(MailReply, theSixtySecondLimitSendsTheClipAndIgnoresTheLaterRelease)
{
    open(fromAnna());
    fake.respond("POST", "/soundmsg/send.php", R"({"retcode":1,"msgid":{"outbox_id":"9002"}})");
    auto& speech = *reader->speechController();
    putClip("333");
    reader->speechRecordBegan(speech, "333");
    reader->speechRecord(speech, "333", 59999, 100);
    reader->speechRecord(speech, "333", 60000, 100);
    liftOffButton(); // Too late: the limit has lifted as on the button.
    reader->speechRecordFinished(speech, "333", 60000);
    run();
    EXPECT_EQ(fake.requestsTo("/soundmsg/send.php").size(), 1u);
}

// Four seconds would be long enough to send, so lifting away from the button is the sole reason
// for the deletion.
TEST_F(MailReply, anAbandonedRecordingIsDeletedWithoutATip)
{
    open(fromAnna());
    auto& speech = *reader->speechController();
    putClip("444");
    reader->speechRecordBegan(speech, "444");
    liftOffButton();
    reader->speechRecordFinished(speech, "444", 4000);
    EXPECT_FALSE(speech.speechFileExistsAtPath("444"));
    EXPECT_EQ(tip(), "");
    EXPECT_EQ(driver.findByText("   4s"), nullptr);
}

TEST_F(MailReply, anUnsentClipIsDeletedWithTheScreen)
{
    open(fromAnna());
    fake.respond("POST", "/soundmsg/send.php", R"({"retcode":-120})");
    record("555", 2000);
    run();
    ASSERT_NE(driver.findByText("   2s"), nullptr);
    // Holds the speech controller beyond the life of the screen, so that it can still be asked
    // about the file.
    auto speech = reader->speechController();
    navigation->popViewControllerAnimated(false);
    // The fixture's own reference has to go as well; popping alone would leave the screen alive
    // and its cleanup would not run.
    reader.reset();
    run();
    EXPECT_FALSE(speech->speechFileExistsAtPath("555"));
}

// The code has to be read together with the request type. On add, -1 leaves the member blocked
// with a tip of its own; on delete, -1 means that the block stays. An empty tip in the table
// stands for no tip at all.
TEST_F(MailReply, blockStateBlockAndUnblockByCode)
{
    struct Case {
        const char* type;
        const char* reply;
        bool blockedAfter;
        const char* tip;
    };
    const Case cases[] = {
        { "isblack", R"({"retcode":1})", true, "" },
        { "isblack", R"({"retcode":0})", false, "" },
        { "isblack", R"({"retcode":-5})", false, "" },
        { "add", R"({"retcode":1})", true, "mail_sender_block_ok" },
        { "add", R"({"retcode":-1})", true, "mail_sender_has_blocked" },
        { "add", R"({"retcode":0})", false, "mail_sender_block_err" },
        { "add", R"({"retcode":-7})", false, "" },
        { "delete", R"({"retcode":1})", false, "mail_sender_unblock_ok" },
        { "delete", R"({"retcode":-1})", true, "mail_sender_unblock_failed" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.reply);
        // Unblocking can be offered only for a member who is already blocked, so those cases open
        // the screen with that state.
        bool startBlocked = std::string(c.type) == "delete";
        blockStateReply = startBlocked ? R"({"retcode":1})" : R"({"retcode":0})";
        open(fromAnna());
        // open() scripts this same path for its own question, so the reply of the case must come
        // after it.
        fake.respond("GET", "/relation/http_blacklist.php", c.reply);
        if (std::string(c.type) == "isblack") {
            reader->getUserBlockInfo();
        } else {
            reader->actionBlock();
            auto shown = sheet();
            ASSERT_TRUE(shown);
            // The sheet's first button offers the opposite of the current state.
            EXPECT_EQ(shown->buttonTitleAtIndex(0), text(startBlocked ? "mail_sender_unblock" : "mail_sender_block"));
            shown->pressButtonAtIndex(0);
        }
        run();
        EXPECT_EQ(lastQuery("/relation/http_blacklist.php"),
            std::string("uid=4242&type=") + c.type + "&black_uid=500&mod=0&token=t1");
        // The screen names the action that is possible next, so a blocked member shows "unblock"
        // and the other label must be absent.
        EXPECT_NE(driver.findByText(text(c.blockedAfter ? "mail_sender_unblock" : "mail_sender_block")), nullptr);
        EXPECT_EQ(driver.findByText(text(c.blockedAfter ? "mail_sender_block" : "mail_sender_unblock")), nullptr);
        EXPECT_EQ(tip(), *c.tip ? text(c.tip) : "");
    }
}

TEST_F(MailReply, complainingAsksForTheReportScreenAboutTheCorrespondent)
{
    std::vector<ScreenRequest> asked;
    // Puts a recorder in place of the real screen: it keeps the request and returns a bare
    // controller to show.
    ScreenRegistry::shared().registerScreen("ComplainViewController", [&asked](const ScreenRequest& request) {
        asked.push_back(request);
        return kit::ui::ViewController::create();
    });
    open(fromAnna());
    reader->actionComplain();
    ASSERT_EQ(asked.size(), 1u);
    // The report is about the other member, not the signed-in one.
    EXPECT_EQ(asked[0].memberId, kAnna);
    EXPECT_EQ(asked[0].comeFrom, 1u);
}

} // namespace
} // namespace zelmora::testing
