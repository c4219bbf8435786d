/*
 * Checks the mail reading screen: what it asks for on opening, the exchange history, row heights,
 * voice bubbles, the copy menu, the strip revealed by pulling, and the growing reply box. open()
 * scripts the profile and block state from the fixture's fields, so a test that needs another
 * profile sets profileReply before calling it. Section 1 of the table holds a header, the mails
 * and a footer, which is why a single mail counts as three rows. Many tests call the screen's
 * callbacks directly, in the order in which the speech controller, the table or the text field
 * would report.
 */
#include "tests/Mail/MailReadTestSupport.h"

#include "Mail/VoiceView.h"

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/MenuController.h"
#include "kit/ui/Pasteboard.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora::testing {
namespace {

using MailRead = MailReadTest;

// Reads the label with tag 3 in the first row of section 1. A missing cell or label gives "(no
// header)", which cannot be confused with a header whose text is blank.
std::string headerText(kit::ui::TableView& table)
{
    auto cell = table.cellForRowAtIndexPath({ 1, 0 });
    auto label = cell ? std::dynamic_pointer_cast<kit::ui::Label>(cell->contentView()->viewWithTag(3)) : nullptr;
    return label ? label->text() : "(no header)";
}

TEST_F(MailRead, openingAsksForTheCorrespondentAndShowsTheSendersNickname)
{
    struct Case {
        uint32_t from;
        uint32_t to;
        const char* header;
    };
    // The requests concern the other side of the mail whoever wrote it, so q_uid is 500 in both
    // cases, while the header follows the sender. A mail of one's own has no nickname from the
    // fixture, so "Me" has to come from the signed-in member.
    for (const auto& c : { Case { kAnna, kMe, "   Anna" }, Case { kMe, kAnna, "   Me" } }) {
        SCOPED_TRACE(c.header);
        open(mail("m1", c.from, c.to, "Hello there"));
        EXPECT_EQ(lastQuery("/uic/infoquery.php"),
            "q_uid=500&userinfotypes=[2,3,5,6,100,101,104,105,112,114,221]&token=t1&uid=4242&ifself=0&clientid=11");
        EXPECT_EQ(lastQuery("/relation/http_blacklist.php"), "uid=4242&type=isblack&black_uid=500&mod=0&token=t1");
        EXPECT_EQ(reader->theUser()->nickName, "Anna");
        EXPECT_EQ(reader->theUser()->height, 168u);
        EXPECT_EQ(table()->numberOfSections(), 2) << "no ad section without an ad";
        EXPECT_EQ(mailRows(), 3);
        EXPECT_EQ(headerText(*table()), c.header);
        EXPECT_TRUE(driver.findByText("Hello there"));
    }
}

// A profile counts as a whole or not at all. The second reply succeeds and carries the name "X",
// but its null entry disqualifies it and the name must not get through. The uid stays, because it
// comes from the mail.
TEST_F(MailRead, aProfileReplyThatIsNoMemberKeepsTheBareCorrespondent)
{
    for (const char* reply : { R"({"retcode":-1})", R"({"retcode":1,"uid":500,"userinfo":{"2":null,"3":"X"}})" }) {
        SCOPED_TRACE(reply);
        profileReply = reply;
        open(fromAnna());
        EXPECT_EQ(reader->theUser()->uid, kAnna);
        EXPECT_EQ(reader->theUser()->nickName, "");
    }
}

TEST_F(MailRead, theHistoryIsAskedOnceThenKeptAndSortedWithoutSenderlessEntries)
{
    open(fromAnna());
    // The answer is held back for a second so that all three taps below fall into the time when
    // the request is still running.
    fake.respond("GET", "/msg/chat.php",
        kit::testing::FakeReply::json(R"({"msg_list":[
        {"msg_id":"m1","from_uid":500,"content":"Hello there","send_time":1767225000},
        {"msg_id":"x","from_uid":"","content":"ghost","send_time":1767225001},
        {"msg_id":"m0","from_uid":4242,"content":"First&amp;foremost","send_time":"1767220000","voicemsg":1,"voicelength":0}
    ]})")
            .after(1));
    reader->expandBtnClick();
    reader->expandBtnClick(); // Collapses again while the request runs.
    reader->expandBtnClick();
    EXPECT_EQ(mailRows(), 3) << "the list expands when the answer arrives";
    advance(1);
    run();
    // Three taps led to one request, so a running request is not started again.
    EXPECT_EQ(queries("/msg/chat.php"), (std::vector<std::string> { "uid=4242&another_uid=500&token=t1&clientid=11" }));
    // m0 is listed last but has the earlier time, 1767220000 against 1767225000, even though it is
    // sent as text. The entry with an empty from_uid is dropped.
    ASSERT_EQ(idsOf(reader->arrayMails()), (std::vector<std::string> { "m0", "m1" }));
    const auto& own = *reader->arrayMails()[0];
    EXPECT_EQ(own.content, "First&foremost");
    // The history names nobody; each entry gets its nickname from the side that sent it.
    EXPECT_EQ(own.user_info_nickname, "Me");
    EXPECT_EQ(own.msgType, 1u);
    // A voice mail with length 0 is read as length 1.
    EXPECT_EQ(own.voicelength, 1u);
    EXPECT_EQ(reader->arrayMails()[1]->user_info_nickname, "Anna");
    // Header, two mails and footer.
    EXPECT_EQ(mailRows(), 4);
    EXPECT_EQ(headerText(*table()), " ");

    reader->expandBtnClick();
    EXPECT_EQ(mailRows(), 3);
    reader->expandBtnClick();
    EXPECT_EQ(mailRows(), 4);
    EXPECT_EQ(fake.requestsTo("/msg/chat.php").size(), 1u);
}

// Numbers past an integer's range are read as every reply's numbers are, never converted as they came.
TEST_F(MailRead, numbersPastTheirRangeReadSaturatedOrAsNone)
{
    // The oversized number stands in the entry that gives the height, where the usual profile has
    // 168.
    profileReply = R"({"retcode":1,"uid":500,"userinfo":{"2":"f","3":"Anna","112":1e300}})";
    open(fromAnna());
    EXPECT_EQ(reader->theUser()->height, 0u) << "no such height";
    fake.respond("GET", "/msg/chat.php", R"({"msg_list":[
        {"msg_id":"m1","from_uid":500,"content":"a","send_time":1e300},
        {"msg_id":"m2","from_uid":500,"content":"b","send_time":-1e300},
        {"msg_id":"m3","from_uid":4242,"content":"c","send_time":1767225000}]})");
    reader->expandBtnClick();
    run();
    // Times past any date read as the epoch, "70-01-01 00:00", which sorts after this century's.
    EXPECT_EQ(idsOf(reader->arrayMails()), (std::vector<std::string> { "m3", "m1", "m2" }));
}

// The tap expands the list before an answer exists, so a failure has to undo that. The opened mail
// stays between its header and footer, and no tip appears.
TEST_F(MailRead, aFailedHistoryRequestFlipsTheExpansionBackSilently)
{
    open(fromAnna());
    fake.respond("GET", "/msg/chat.php", kit::testing::FakeReply::failure(kit::UrlErrorCode::CannotConnectToHost));
    reader->expandBtnClick();
    run();
    EXPECT_EQ(tip(), "");
    EXPECT_EQ(mailRows(), 3);
}

TEST_F(MailRead, rowHeightsFollowTheMailAndTheCollapsedState)
{
    open(fromAnna());
    auto& table = *this->table();
    EXPECT_EQ(reader->heightForRowAtIndexPath(table, { 0, 0 }), 88);
    EXPECT_EQ(reader->heightForRowAtIndexPath(table, { 1, 0 }), 53);
    // The mail's row takes the height that the mail itself reports; the rows around it are fixed.
    EXPECT_EQ(reader->heightForRowAtIndexPath(table, { 1, 1 }), reader->curMail()->height());
    EXPECT_EQ(reader->heightForRowAtIndexPath(table, { 1, 2 }), 26);
    fake.respond("GET", "/msg/chat.php", R"({"msg_list":[]})");
    reader->expandBtnClick();
    run();
    // Once expanded, the table shows the history alone. An empty one leaves no mail row at all,
    // not even for the opened mail.
    EXPECT_EQ(mailRows(), 2) << "an empty history: header and footer";
}

// The width is 70 plus 3 for each whole second, and the growth stops at 180. So 75 seconds would
// add 225 but give 70 + 180 = 250, 10 seconds give 100, and 1999 ms count as one second and give
// 73.
TEST_F(MailRead, bubblesGrowThreePointsASecondUpTo180)
{
    EXPECT_EQ(VoiceView::bubbleWidth(75000), 250);
    EXPECT_EQ(VoiceView::bubbleWidth(10000), 100);
    EXPECT_EQ(VoiceView::bubbleWidth(1999), 73);
    EXPECT_EQ(VoiceView::bubbleWidth(1), 70);
}

// The mail's status follows the speech reports: 1 while downloading, 2 while playing and 0 when
// idle. It decides what a tap does.
TEST_F(MailRead, playReportsDriveTheBubbleAndATapOnThePlayingClipOnlyStopsIt)
{
    auto voice = fromAnna("");
    voice->msgType = 1;
    voice->voicelength = 10000;
    voice->msg_id = "7001";
    open(voice);
    auto bubble = driver.findByType<VoiceView>();
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->actionBtn()->frame().width(), 100);
    EXPECT_NE(kit::testing::UiDriver(bubble).findByText("10s"), nullptr);

    auto& speech = *reader->speechController();
    reader->speechDownloadBegan(speech, "7001");
    EXPECT_EQ(voice->status, 1);
    reader->speechPlayBegan(speech, "7001");
    EXPECT_EQ(voice->status, 2);
    EXPECT_TRUE(driver.findByType<VoiceView>()->imageView()->isAnimating());

    // The clip is playing, so this tap stops it and must not fetch it again.
    reader->voicePlayBtnClicked(*driver.findByType<VoiceView>());
    run();
    EXPECT_TRUE(fake.requestsTo("/soundmsg/download.php").empty());

    reader->speechPlayFinished(speech, "7001");
    EXPECT_EQ(voice->status, 0);
    EXPECT_FALSE(driver.findByType<VoiceView>()->imageView()->isAnimating());
    fake.respond("POST", "/soundmsg/download.php", R"({"retcode":-1,"error":"gone"})");
    // The same tap on an idle clip asks the service for it, as no file was stored for this id.
    reader->voicePlayBtnClicked(*driver.findByType<VoiceView>());
    run();
    ASSERT_EQ(fake.requestsTo("/soundmsg/download.php").size(), 1u);
    auto fields = formFields(fake.requestsTo("/soundmsg/download.php")[0].body);
    EXPECT_EQ(field(fields, "msgid"), "7001");
    EXPECT_EQ(field(fields, "boxtype"), "inbox");
    // After a refusal the status has to return to idle, or the bubble would look busy for good.
    EXPECT_EQ(voice->status, 0);
    EXPECT_NE(tip(), "");
}

TEST_F(MailRead, onlyATextMailOffersToCopyItsText)
{
    auto voice = mail("m2", kAnna, kMe, "");
    voice->msgType = 1;
    voice->voicelength = 3000;
    // The text mail comes first and opens the menu, so the voice mail after it also shows that no
    // menu is left over from an earlier press.
    for (const auto& [shown, items] : { std::pair { fromAnna("Copy me"), std::vector<std::string> { "Copy" } },
             std::pair { voice, std::vector<std::string> {} } }) {
        open(shown);
        reader->handleLongPress({ 1, 1 });
        auto& menu = kit::ui::MenuController::sharedMenuController();
        EXPECT_EQ(menu.isMenuVisible(), !items.empty());
        if (menu.isMenuVisible()) {
            EXPECT_EQ(menu.titles(), items);
        }
        if (!items.empty()) {
            EXPECT_TRUE(menu.perform("Copy"));
            EXPECT_EQ(kit::ui::Pasteboard::generalPasteboard()->string(), "Copy me");
        }
        EXPECT_EQ(reader->mailContentForCell({ 1, 0 }), std::nullopt) << "the header holds no mail";
    }
}

TEST_F(MailRead, pullingMoreThanFiftyPointsKeepsTheActionStripInView)
{
    struct Case {
        double offset;
        double insetAfter;
    };
    open(fromAnna());
    auto& table = *this->table();
    double resting = 64; // The list's own top inset on the platform of the tests.
    // Each offset is a pull measured from the resting 64. A pull of 51 opens the strip with an
    // inset of 64 + 50 = 114, and 49 closes it again. The order matters: the last case pulls
    // exactly 50 while the strip is open, and it stays open.
    for (const auto& c : { Case { -resting - 51, resting + 50 }, Case { -resting - 49, resting },
             Case { -resting - 51, resting + 50 }, Case { -resting - 50, resting + 50 } }) {
        SCOPED_TRACE(c.offset);
        table.setContentOffset({ 0, c.offset });
        reader->scrollViewDidEndDragging(table, false);
        advance(0.3);
        run();
        EXPECT_EQ(table.contentInset().top, c.insetAfter);
    }
    auto complain = driver.findByText(text("complain_btn"));
    ASSERT_NE(complain, nullptr);
    // The strip fills the 50 points above the list and the button sits 10 points inside it, so its
    // top is at -40.
    EXPECT_EQ(complain->convertPointToView({ 0, 0 }, &table).y, -50 + 10) << "the strip above the list's top";
}

TEST_F(MailRead, theReplyBoxGrowsWithItsTextUpToSixtyPoints)
{
    open(fromAnna());
    // Sets the text and then reports the change by hand, since the height is worked out in
    // textViewDidChange(). Every call starts from the height the one before it left.
    auto grow = [&](const std::string& text) {
        type(text);
        reader->textViewDidChange(*reader->replyField());
        return reader->replyField()->frame().height();
    };
    EXPECT_EQ(grow("one line"), 38);
    double two = grow("a\nb");
    EXPECT_GT(two, 38);
    EXPECT_LE(two, 60);
    // The box is not stretched to exactly 60; it keeps the last height that fitted. Here that is
    // the height of two lines, because that text came just before.
    EXPECT_EQ(grow("a\nb\nc\nd\ne\nf"), two) << "past 60 points the box keeps its height and scrolls";
    EXPECT_TRUE(reader->replyField()->isScrollEnabled());
    EXPECT_EQ(grow(""), 38);
    auto list = table()->frame();
    // What the bar gains the list has to give up, so that together they always fill the view.
    EXPECT_EQ(list.height() + replyBar()->frame().height(), reader->view()->bounds().height());
    EXPECT_EQ(replyBar()->frame().height(), 38 + 13);
}

} // namespace
} // namespace zelmora::testing
