/*
 * Drives one compose screen from typing, stamp choice and recording through to the request on the
 * scripted network, then checks what the member sees afterwards. Text mails and voice mails leave
 * by different paths, so the tests read the request bodies to tell which route was taken and with
 * which terms. Replies are scripted before the action that sends, because the helpers run the loop
 * straight away. Recorder and purchase results are fed in by calling the screen's own callbacks,
 * which lets a test pick exact lengths, codes and product types.
 */
#include "tests/Mail/MailWriteTestSupport.h"

#include "Mail/MailTemplates.h"
#include "Mail/MailWriteFootBar.h"
#include "Mail/RecommendUsersViewController.h"
#include "Mail/SelectListViewController_iphone.h"
#include "Modal/ChatMessage.h"
#include "Modal/InterceptProducts.h"

#include "kit/foundation/Archive.h"
#include "kit/media/AudioSession.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

namespace zelmora::testing {
namespace {

// Text mails post here and voice mails to the path below, so an empty list for one of them shows
// that the other route was taken.
constexpr const char* kSendPath = "/msg/dosend.php";
constexpr const char* kVoicePath = "/soundmsg/send.php";
// Fits text mails from the signed-in member to Anna (uid 77). The tests append the escaped text
// and the fields after it, and so pin the order of the fields too.
const std::string kBodyStart = "from=4242&to=77&subject=sent_from_iphone&content=";

// The screen object is reused for every recipient: open() builds the navigation once and
// afterwards just sets the new member and calls updateUi(). Text, clip or stamp choice left from
// Anna would otherwise reach Bob.
TEST_F(MailWriteTest, openingForASecondRecipientStartsClean)
{
    open(1);
    write("first");
    tapStamp();
    ASSERT_TRUE(stampChosen());
    putClip("111");
    screen->speechRecordFinished(*screen->speechController(), "111", 2000);
    run();

    auto bob = std::make_shared<UserInfo>();
    bob->uid = 88;
    bob->nickName = "Bob";
    open(0, 0, bob);
    EXPECT_NE(driver.findByText("To: Bob"), nullptr);
    EXPECT_EQ(input()->text(), "");
    EXPECT_EQ(clip(), nullptr);
    EXPECT_EQ(stampToggle(), nullptr);
    EXPECT_FALSE(sendEnabled());

    // Mode 0 hides the toggle, so its absence above can't tell whether the choice was cleared.
    // Opening in mode 1 brings it back and shows that it was.
    open(1, 0, bob);
    EXPECT_NE(stampToggle(), nullptr);
    EXPECT_FALSE(stampChosen());
}

TEST_F(MailWriteTest, aTextMailGoesOutAsTypedAndThenTheRecommendedPageShows)
{
    anna->trackInfoForServer = "rec 7";
    open(0, 10);
    // The typed text imitates form fields. It must arrive as one escaped value (& as %26, = as
    // %3D), or a member's words could change the recipient or the payment.
    write("Hi&to=9&self_pay=1");
    EXPECT_TRUE(sendEnabled());
    fake.respond("POST", kSendPath, R"({"retcode":1})");
    tapSend();
    ASSERT_EQ(bodies(kSendPath).size(), 1u);
    // Entrance 10 sends source 0 here, though the permission of the same entrance sent 4.
    EXPECT_EQ(bodies(kSendPath)[0],
        kBodyStart + "Hi%26to%3D9%26self_pay%3D1&token=t1&clientid=11&src=0&lang=en&posid=rec%207");
    auto page = std::dynamic_pointer_cast<RecommendUsersViewController>(navigation->topViewController());
    ASSERT_NE(page, nullptr);
    // The page pushed after a send asks with location 3, which is the value its own tests expect
    // for entrance 107.
    EXPECT_NE(lastQuery("/geo/MemberRecommendation.php").find("&location=3&"), std::string::npos)
        << "asked as from the compose screen";
    EXPECT_NE(events(), std::vector<std::string> {});
    EXPECT_EQ(events().back(), "MailSend");

    // Leaving the recommended page ends the whole compose flow: the frame is asked once to take
    // the screen down.
    page->navigationItem()->leftBarButtonItem()->performAction();
    run();
    EXPECT_EQ(frame->dismissals.size(), 1u);
}

// With stamp mode 1 and the toggle unchosen, sending stops at a question, and nothing may reach
// the network until the member answers it.
TEST_F(MailWriteTest, modeOneAsksForTheStampUnlessChosen)
{
    struct Case {
        const char* button;
        const char* suffix;
    };
    // The suffix is what the answer adds between clientid and src: the stamp button adds
    // self_pay=1, the free one adds nothing.
    const Case cases[] = { { "use_stamp_send", "&self_pay=1" }, { "free_send", "" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Drops the requests of the previous round, so that the empty list before the answer and
        // the single body after it belong to this round.
        fake.clear();
        open(1);
        write("Hello");
        tapSend();
        ASSERT_TRUE(driver.isAlertShown());
        EXPECT_NE(driver.findByText(text("use_stamp_send_mail_or_not_m")), nullptr);
        EXPECT_TRUE(bodies(kSendPath).empty());
        ASSERT_FALSE(driver.pressAlertButton(text(c.button)).isError()) << driver.printTree();
        kit::RunLoop::main().advance(0.5); // The alert goes away.
        ASSERT_EQ(bodies(kSendPath).size(), 1u);
        EXPECT_EQ(bodies(kSendPath)[0], kBodyStart + "Hello&token=t1&clientid=11" + c.suffix + "&src=1&lang=en");
    }
    // Chosen on the toggle: no question.
    fake.clear();
    open(1);
    write("Hello");
    tapStamp();
    tapSend();
    EXPECT_FALSE(driver.isAlertShown());
    ASSERT_EQ(bodies(kSendPath).size(), 1u);
    EXPECT_NE(bodies(kSendPath)[0].find("&self_pay=1&src=1"), std::string::npos);
}

TEST_F(MailWriteTest, blankTextIsRefusedButATabIsContent)
{
    open(0);
    // Spaces and line breaks alone count as empty. A tab does not, so the second send goes out
    // although it looks just as blank.
    write(" \n  ");
    tapSend();
    EXPECT_EQ(tip(), text("mail_conent_empty"));
    EXPECT_TRUE(bodies(kSendPath).empty());
    write("\t");
    tapSend();
    EXPECT_EQ(bodies(kSendPath).size(), 1u);
}

TEST_F(MailWriteTest, replyCodesAndTheButtonsWhileSending)
{
    open(0);
    write("Hi");
    // The reply is held back for a second so that the state in between can be observed: both bar
    // buttons are disabled, which keeps the member from leaving or sending twice. Advancing 1.5
    // seconds goes past it.
    fake.respond("POST", kSendPath, kit::testing::FakeReply::json(R"({"retcode":-3,"msg":"Blocked"})").after(1));
    tapSend();
    EXPECT_FALSE(screen->navigationItem()->leftBarButtonItem()->isEnabled());
    EXPECT_FALSE(sendEnabled());
    kit::RunLoop::main().advance(1.5);
    run();
    EXPECT_TRUE(screen->navigationItem()->leftBarButtonItem()->isEnabled());
    EXPECT_TRUE(sendEnabled());
    // The service's own message is shown when there is one; the next reply has none and falls back
    // to the general failure text. The written text stays for another try.
    EXPECT_EQ(tip(), "Blocked");
    EXPECT_EQ(input()->text(), "Hi");

    fake.respond("POST", kSendPath, R"({"retcode":0})");
    tapSend();
    EXPECT_EQ(tip(), text("mail_sent_failed"));

    // No products known for "userinfo": the buy-centre question.
    fake.respond("POST", kSendPath, R"({"retcode":-126})");
    tapSend();
    EXPECT_TRUE(driver.isAlertShown());
    EXPECT_NE(driver.findByText(text("send_mail_-8")), nullptr);
}

// After a refused send, the screen hears about purchases of several kinds. A resend has to happen
// for the right ones alone, since each resend is another mail on other terms.
TEST_F(MailWriteTest, purchasesSetTheModeAndResendOnlyWhenTheyShould)
{
    open(1);
    write("Hi");
    tapStamp();
    fake.respond("POST", kSendPath, R"({"retcode":-8})");
    tapSend();

    // An engine with the preferential tag is ignored even with -91, the very code that triggers a
    // resend below. Codes -92 and "cancel." from the other engine are ignored too, so the count
    // stays at one.
    TaggedEngine voiceService(PurchaseEngine::kPreferentialTag);
    screen->purchaseFailed(voiceService, productOfType("golden"), "-91");
    TaggedEngine offered(0);
    screen->purchaseFailed(offered, productOfType("golden"), "-92");
    screen->purchaseFailed(offered, productOfType("golden"), "cancel.");
    run();
    EXPECT_EQ(bodies(kSendPath).size(), 1u);

    // From an engine with tag 0, -91 resends at once, with golden adding fxbc=1 and the unfinished
    // purchase adding delay=1.
    screen->purchaseFailed(offered, productOfType("golden"), "-91");
    run();
    ASSERT_EQ(bodies(kSendPath).size(), 2u);
    EXPECT_EQ(bodies(kSendPath)[1], kBodyStart + "Hi&token=t1&clientid=11&self_pay=1&fxbc=1&delay=1&src=1&lang=en");

    // A completed diamond purchase resends without self_pay, although the stamp was chosen
    // earlier, and takes the toggle away.
    screen->purchaseSuccessed(offered, productOfType("diamond"));
    run();
    ASSERT_EQ(bodies(kSendPath).size(), 3u);
    EXPECT_EQ(bodies(kSendPath)[2], kBodyStart + "Hi&token=t1&clientid=11&src=1&lang=en");
    EXPECT_EQ(stampToggle(), nullptr);
}

TEST_F(MailWriteTest, aReleasedRecordingIsAttachedAndSentAsAVoiceMail)
{
    open(0);
    putClip("1000");
    // The delayed reply leaves time to see the clip's bar while the upload is under way.
    fake.respond("POST", kVoicePath,
        kit::testing::FakeReply::json(R"({"retcode":1,"msgid":{"outbox_id":"9001"}})").after(1));
    // No tap on send follows: finishing the recording starts the upload by itself. 1000 ms is just
    // long enough, as 999 is refused in the next test.
    finishRecording("1000", 1000);
    EXPECT_NE(driver.findByText("   1s"), nullptr) << "the clip while it goes out";
    advance(1.5);
    run();
    auto uploads = fake.requestsTo(kVoicePath);
    ASSERT_EQ(uploads.size(), 1u);
    const auto& body = uploads[0].body;
    // A clip without text goes out with a single space as its content, and its length is given in
    // milliseconds.
    for (const char* field : { "name=\"content\"\r\n\r\n \r\n", "name=\"self_pay\"\r\n\r\n0\r\n",
             "name=\"to\"\r\n\r\n77\r\n", "name=\"length\"\r\n\r\n1000\r\n" })
        EXPECT_NE(body.find(field), std::string::npos) << field;
    for (const char* absent : { "name=\"src\"", "name=\"lang\"", "name=\"posid\"", "name=\"delay\"" })
        EXPECT_EQ(body.find(absent), std::string::npos) << absent;
    EXPECT_NE(std::dynamic_pointer_cast<RecommendUsersViewController>(navigation->topViewController()), nullptr);
}

TEST_F(MailWriteTest, tooShortOrAbandonedRecordingsAreDeletedAndNotAttached)
{
    open(0);
    // One millisecond under the accepted 1000: the member gets a tip, and the file is removed as
    // well as left unattached.
    auto shortClip = putClip("999");
    finishRecording("999", 999);
    EXPECT_FALSE(screen->isClipAttached());
    EXPECT_EQ(tip(), text("chat_record_time_notenough"));
    EXPECT_FALSE(std::filesystem::exists(shortClip));

    auto dragged = putClip("5000");
    // A release outside the button abandons the recording. It has to come before the finish
    // callback, which then drops even a clip of five seconds.
    footBar()->recordButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpOutside);
    finishRecording("5000", 5000);
    EXPECT_FALSE(screen->isClipAttached());
    EXPECT_FALSE(std::filesystem::exists(dragged));
    EXPECT_TRUE(fake.requestsTo(kVoicePath).empty());
}

TEST_F(MailWriteTest, aRefusedMicrophoneRecordsNothing)
{
    // The audio session is shared by the whole process, so the permission is given back at the end
    // of the test.
    kit::media::AudioSession::shared().setRecordPermission(false);
    open(0);
    tapFoot("mail_write_voice");
    EXPECT_FALSE(driver.isHittable(*footBar()->voiceButton())); // The record panel took the action bar's place.
    EXPECT_TRUE(driver.isHittable(*footBar()->recordButton()));
    footBar()->recordButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchDown);
    EXPECT_EQ(tip(), text("chat_prepare"));
    // The answer about the microphone arrives later, so the test waits up to ten seconds for the
    // alert. The preparing tip must be gone by then, or it would stay over the alert.
    EXPECT_TRUE(kit::RunLoop::main().runUntil([this] { return driver.isAlertShown(); }, 10));
    EXPECT_NE(driver.findByText(text("chat_record_permission_title")), nullptr);
    EXPECT_EQ(tip(), "");
    EXPECT_FALSE(screen->speechController()->isRecording());
    kit::media::AudioSession::shared().setRecordPermission(true);
}

TEST_F(MailWriteTest, theSixtySecondLimitStopsTheRecordingAndIgnoresTheRelease)
{
    open(0);
    auto& speech = *screen->speechController();
    screen->speechRecord(speech, "6000", 59999, 100);
    // Reaching 60000 ms ends the press on the member's behalf; 59999 is still below the limit.
    screen->speechRecord(speech, "6000", 60000, 100);
    // Too late: the limit has lifted as on the button.
    footBar()->recordButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpOutside);
    putClip("6000");
    // The same release outside followed by a finish deletes the clip in the test above. Here the
    // limit came first, so the release no longer counts and the full minute is kept.
    finishRecording("6000", 60000);
    EXPECT_TRUE(screen->isClipAttached());
    EXPECT_NE(driver.findByText("   60s"), nullptr);
}

// A refused upload leaves the clip attached, so the resend must upload that clip again and not
// fall back to a text mail. Unlike the text resend after -91, it carries no delay field.
TEST_F(MailWriteTest, aResendAfterMinus91UploadsTheAttachedClipWithoutDelay)
{
    open(0);
    putClip("2000");
    fake.respond("POST", kVoicePath, R"({"retcode":-8,"error":"no stamps"})");
    finishRecording("2000", 2000);
    ASSERT_EQ(fake.requestsTo(kVoicePath).size(), 1u);

    TaggedEngine offered(0);
    fake.respond("POST", kVoicePath, R"({"retcode":1,"msgid":{"outbox_id":"9002"}})");
    screen->purchaseFailed(offered, productOfType("preferential"), "-91");
    run();
    auto uploads = fake.requestsTo(kVoicePath);
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[1].body.find("delay"), std::string::npos);
    EXPECT_TRUE(bodies(kSendPath).empty());
}

TEST_F(MailWriteTest, voiceFailureCodesLookUpTheirTexts)
{
    struct Case {
        const char* code;
        std::string tip;
    };
    // Codes -130 and -111 have texts of their own, while the others share the general failure
    // text. Code 1 means success even though it comes through the failure callback.
    const Case cases[] = { { "-130", text("send_mail_-130") }, { "-111", text("send_mail_-111") },
        { "-131", text("mail_sent_failed") }, { "-110", text("mail_sent_failed") }, { "-3", text("mail_sent_failed") },
        { "1", text("mail_sent_sucessful") } };
    open(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        screen->speechUploadFailed(*screen->speechController(), "1", SpeechError { c.code, "" });
        EXPECT_EQ(tip(), c.tip);
    }
    // The service took the clip (code 1): the screen closes itself two seconds later.
    EXPECT_TRUE(frame->dismissals.empty());
    // Goes just past the two seconds. A count of one also shows that the failure codes before it
    // scheduled no closing.
    kit::RunLoop::main().advance(2.1);
    EXPECT_EQ(frame->dismissals.size(), 1u);

    open(0);
    // Code -98 leads to an offer to buy instead of a tip, and picking the product is logged as a
    // usage event.
    screen->speechUploadFailed(*screen->speechController(), "1", SpeechError { "-98", "" });
    run();
    EXPECT_NE(driver.findByText(text("chat_buy_voice_sevice")), nullptr) << driver.printTree();
    ASSERT_FALSE(driver.tapText(text("buy_product_preferential")).isError());
    run();
    EXPECT_EQ(events().back(), "BuyLWMobile1");
}

TEST_F(MailWriteTest, theClipMarkerComesAndGoesWithTheKeyboard)
{
    open(0);
    putClip("3000");
    // The upload is made to fail so that the clip stays on the screen and can be edited around.
    fake.respond("POST", kVoicePath, R"({"retcode":-3,"error":"x"})");
    finishRecording("3000", 3000);
    ASSERT_TRUE(screen->isClipAttached());
    // With the keyboard up, 22 spaces are put at the start of the text to make room for the clip
    // marker. They are layout, not content: reading the input, saving a template and closing the
    // keyboard all have to leave them out.
    const std::string spaces(22, ' ');
    (void)input()->becomeFirstResponder();
    run();
    EXPECT_EQ(input()->text(), spaces);
    EXPECT_TRUE(clipMarkerShown());
    EXPECT_TRUE(sendEnabled());
    input()->setText(spaces + "Listen");
    EXPECT_EQ(screen->getUserInputContent(), "Listen");
    tapFoot("mail_write_addTemplate");
    EXPECT_EQ(savedTemplates(), std::vector<std::string> { "Listen" });

    (void)input()->resignFirstResponder();
    run();
    EXPECT_EQ(input()->text(), "Listen");
    EXPECT_FALSE(clipMarkerShown());

    waitForTheTip();
    ASSERT_FALSE(driver.tap(clip()->deleteButton()).isError()) << driver.printTree();
    EXPECT_FALSE(screen->isClipAttached());
    EXPECT_EQ(clip(), nullptr);
}

// The store holds at most eleven texts. Saving one that is already there reports success but adds
// no second copy.
TEST_F(MailWriteTest, templatesKeepElevenDistinctNewestFirstAndAPickFillsTheText)
{
    open(0);
    auto save = [&](const std::string& typed) {
        write(typed);
        tapFoot("mail_write_addTemplate");
    };
    save(" \n ");
    EXPECT_EQ(tip(), text("mail_conent_empty"));
    save("same");
    save("same");
    EXPECT_EQ(tip(), text("mail_save_templete_ok"));
    EXPECT_EQ(savedTemplates(), std::vector<std::string> { "same" });
    // Together with "same" this makes twelve distinct texts, so the oldest, "same", drops out and
    // "text 1" becomes the last.
    for (int i = 1; i <= 11; ++i)
        save("text " + std::to_string(i));
    auto stored = savedTemplates();
    ASSERT_EQ(stored.size(), 11u);
    EXPECT_EQ(stored.front(), "text 11");
    EXPECT_EQ(stored.back(), "text 1");

    tapFoot("mail_write_templates");
    auto list = std::dynamic_pointer_cast<SelectListViewController_iphone>(navigation->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title(), text("mail_template"));
    auto table = kit::testing::UiDriver(list->view()).findByType<kit::ui::TableView>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->numberOfRowsInSection(0), 11);
    // Rows run newest first: row 0 is "text 11", row 1 "text 10" and row 2 "text 9". The pick
    // replaces the text in the input, returns to the compose screen and brings the keyboard back.
    ASSERT_FALSE(driver.selectRow(table, { 0, 2 }).isError());
    run();
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(input()->text(), "text 9");
    EXPECT_TRUE(input()->isFirstResponder());
}

} // namespace
} // namespace zelmora::testing
