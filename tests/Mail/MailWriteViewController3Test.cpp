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

namespace zelmora::testing {
namespace {

constexpr const char* kSendPath = "/msg/dosend.php";
constexpr const char* kVoicePath = "/soundmsg/send.php";
const std::string kBodyStart = "from=4242&to=77&subject=sent_from_iphone&content=";

TEST_F(MailWriteTest, openingForASecondRecipientStartsClean)
{
    open(1);
    write("first");
    screen->stampButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    ASSERT_TRUE(screen->useStamp());
    putClip("111");
    screen->speechRecordFinished(*screen->speechController(), "111", 2000);
    run();

    auto bob = std::make_shared<UserInfo>();
    bob->uid = 88;
    bob->nickName = "Bob";
    open(0, 0, bob);
    EXPECT_NE(driver.findByText("To: Bob"), nullptr);
    EXPECT_EQ(screen->textView()->text(), "");
    EXPECT_FALSE(screen->isClipAttached());
    EXPECT_FALSE(screen->useStamp());
    EXPECT_TRUE(screen->stampButton()->isHidden());
    EXPECT_FALSE(sendEnabled());

    open(1, 0, bob);
    EXPECT_FALSE(screen->stampButton()->isHidden());
    EXPECT_FALSE(screen->useStamp());
}

TEST_F(MailWriteTest, aTextMailGoesOutAsTypedAndThenTheRecommendedPageShows)
{
    anna->trackInfoForServer = "rec 7";
    open(0, 10);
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
    EXPECT_EQ(page->come_from(), 107u);
    EXPECT_NE(events(), std::vector<std::string> {});
    EXPECT_EQ(events().back(), "MailSend");

    page->navigationItem()->leftBarButtonItem()->performAction();
    run();
    EXPECT_EQ(frame->dismissals.size(), 1u);
}

TEST_F(MailWriteTest, modeOneAsksForTheStampUnlessChosen)
{
    struct Case {
        const char* button;
        const char* suffix;
    };
    const Case cases[] = { { "use_stamp_send", "&self_pay=1" }, { "free_send", "" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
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
    screen->stampButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    tapSend();
    EXPECT_FALSE(driver.isAlertShown());
    ASSERT_EQ(bodies(kSendPath).size(), 1u);
    EXPECT_NE(bodies(kSendPath)[0].find("&self_pay=1&src=1"), std::string::npos);
}

TEST_F(MailWriteTest, blankTextIsRefusedButATabIsContent)
{
    open(0);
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
    fake.respond("POST", kSendPath, kit::testing::FakeReply::json(R"({"retcode":-3,"msg":"Blocked"})").after(1));
    tapSend();
    EXPECT_FALSE(screen->navigationItem()->leftBarButtonItem()->isEnabled());
    EXPECT_FALSE(sendEnabled());
    kit::RunLoop::main().advance(1.5);
    run();
    EXPECT_TRUE(screen->navigationItem()->leftBarButtonItem()->isEnabled());
    EXPECT_TRUE(sendEnabled());
    EXPECT_EQ(tip(), "Blocked");
    EXPECT_EQ(screen->textView()->text(), "Hi");

    fake.respond("POST", kSendPath, R"({"retcode":0})");
    tapSend();
    EXPECT_EQ(tip(), text("mail_sent_failed"));

    // No products known for "userinfo": the buy-centre question.
    fake.respond("POST", kSendPath, R"({"retcode":-126})");
    tapSend();
    EXPECT_TRUE(driver.isAlertShown());
    EXPECT_NE(driver.findByText(text("send_mail_-8")), nullptr);
}

TEST_F(MailWriteTest, purchasesSetTheModeAndResendOnlyWhenTheyShould)
{
    open(1);
    write("Hi");
    screen->stampButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    fake.respond("POST", kSendPath, R"({"retcode":-8})");
    tapSend();

    TaggedEngine voiceService(PurchaseEngine::kPreferentialTag);
    screen->purchaseFailed(voiceService, productOfType("golden"), "-91");
    TaggedEngine offered(0);
    screen->purchaseFailed(offered, productOfType("golden"), "-92");
    screen->purchaseFailed(offered, productOfType("golden"), "cancel.");
    run();
    EXPECT_EQ(bodies(kSendPath).size(), 1u);

    screen->purchaseFailed(offered, productOfType("golden"), "-91");
    run();
    ASSERT_EQ(bodies(kSendPath).size(), 2u);
    EXPECT_EQ(bodies(kSendPath)[1], kBodyStart + "Hi&token=t1&clientid=11&self_pay=1&fxbc=1&delay=1&src=1&lang=en");

    screen->purchaseSuccessed(offered, productOfType("diamond"));
    run();
    ASSERT_EQ(bodies(kSendPath).size(), 3u);
    EXPECT_EQ(bodies(kSendPath)[2], kBodyStart + "Hi&token=t1&clientid=11&src=1&lang=en");
    EXPECT_TRUE(screen->stampButton()->isHidden());
}

TEST_F(MailWriteTest, aReleasedRecordingIsAttachedAndSentAsAVoiceMail)
{
    open(0);
    putClip("1000");
    fake.respond("POST", kVoicePath, R"({"retcode":1,"msgid":{"outbox_id":"9001"}})");
    finishRecording("1000", 1000);
    EXPECT_EQ(screen->clipView()->currentTitle(), "   1s");
    auto uploads = fake.requestsTo(kVoicePath);
    ASSERT_EQ(uploads.size(), 1u);
    const auto& body = uploads[0].body;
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
    auto shortClip = putClip("999");
    finishRecording("999", 999);
    EXPECT_FALSE(screen->isClipAttached());
    EXPECT_EQ(tip(), text("chat_record_time_notenough"));
    EXPECT_FALSE(std::filesystem::exists(shortClip));

    auto dragged = putClip("5000");
    screen->footBar()->recordButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpOutside);
    finishRecording("5000", 5000);
    EXPECT_FALSE(screen->isClipAttached());
    EXPECT_FALSE(std::filesystem::exists(dragged));
    EXPECT_TRUE(fake.requestsTo(kVoicePath).empty());
}

TEST_F(MailWriteTest, aRefusedMicrophoneRecordsNothing)
{
    kit::media::AudioSession::shared().setRecordPermission(false);
    open(0);
    screen->footBar()->voiceButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    EXPECT_FALSE(screen->footBar()->isActionBarShown());
    screen->footBar()->recordButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchDown);
    EXPECT_EQ(tip(), text("chat_prepare"));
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
    screen->speechRecord(speech, "6000", 60000, 100);
    // Too late: the limit has lifted as on the button.
    screen->footBar()->recordButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpOutside);
    putClip("6000");
    finishRecording("6000", 60000);
    EXPECT_TRUE(screen->isClipAttached());
    EXPECT_EQ(screen->clipView()->currentTitle(), "   60s");
}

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
    kit::RunLoop::main().advance(2.1);
    EXPECT_EQ(frame->dismissals.size(), 1u);

    open(0);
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
    fake.respond("POST", kVoicePath, R"({"retcode":-3,"error":"x"})");
    finishRecording("3000", 3000);
    ASSERT_TRUE(screen->isClipAttached());
    (void)screen->textView()->becomeFirstResponder();
    run();
    EXPECT_EQ(screen->textView()->text(), MailWriteViewController3::kVoicePrefix);
    EXPECT_FALSE(screen->voiceInfoButton()->isHidden());
    EXPECT_TRUE(sendEnabled());
    screen->textView()->setText(std::string(MailWriteViewController3::kVoicePrefix) + "Listen");
    EXPECT_EQ(screen->getUserInputContent(), "Listen");
    screen->footBar()->addTemplateButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(screen->templateArray(), std::vector<std::string> { "Listen" });

    (void)screen->textView()->resignFirstResponder();
    run();
    EXPECT_EQ(screen->textView()->text(), "Listen");
    EXPECT_TRUE(screen->voiceInfoButton()->isHidden());

    screen->clipView()->deleteButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    EXPECT_FALSE(screen->isClipAttached());
}

TEST_F(MailWriteTest, templatesKeepElevenDistinctNewestFirstAndAPickFillsTheText)
{
    open(0);
    auto save = [&](const std::string& typed) {
        write(typed);
        screen->footBar()->addTemplateButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    };
    save(" \n ");
    EXPECT_EQ(tip(), text("mail_conent_empty"));
    save("same");
    save("same");
    EXPECT_EQ(tip(), text("mail_save_templete_ok"));
    EXPECT_EQ(screen->templateArray().size(), 1u);
    for (int i = 1; i <= 11; ++i)
        save("text " + std::to_string(i));
    ASSERT_EQ(screen->templateArray().size(), 11u);
    EXPECT_EQ(screen->templateArray().front(), "text 11");
    EXPECT_EQ(screen->templateArray().back(), "text 1");
    auto stored = MailTemplates::read(ZelmoraLocalData::getCurrentUserStoreagePath("mailTempt.dat"));
    EXPECT_EQ(stored, screen->templateArray());

    screen->footBar()->templatesButton()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    run();
    auto list = std::dynamic_pointer_cast<SelectListViewController_iphone>(navigation->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title(), text("mail_template"));
    ASSERT_FALSE(driver.selectRow(list->tableView(), { 0, 2 }).isError());
    run();
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(screen->textView()->text(), "text 9");
    EXPECT_TRUE(screen->textView()->isFirstResponder());
}

} // namespace
} // namespace zelmora::testing
