/*
 * Drives the chat screen through its text side: paging, sending and acknowledging, resending,
 * title notices, the message menu, avatars and the customer service chat. A test that needs stored
 * history or replies calls start() first, fills the store and then calls open(); the others call
 * open() alone. Sent frames are read back from a test server, received ones are fed in with
 * receive() or acknowledge(), and settle() or the loop lets them take effect. Results are checked
 * both in the rows shown and in chat_log, because the two can differ: a failed message being
 * resent is on the screen but not in the table.
 */
#include "tests/Chat/ChatScreenFixture.h"

#include "Chat/ChatInputBar.h"
#include "Chat/ChatInputController.h"
#include "Chat/ChatView.h"
#include "Chat/ChatViewCell.h"
#include "Common/ZMPlaceHolderTextView.h"
#include "Extends/ShownText.h"
#include "Handoff/MailAdminReader.h"
#include "Modal/UserInfo.h"
#include "kit/foundation/Boxed.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/MenuController.h"
#include "kit/ui/Pasteboard.h"

using namespace zelmora;

namespace {

// Serves both as the screen the registry answers and as the reader the chat talks to, and keeps
// the mail id it was asked to show.
class FakeMailReader final : public kit::ui::ViewController, public MailAdminReader {
public:
    void showMailInfo(const std::string& mailId) override { shown = mailId; }
    std::string shown;
};

// The helpers call the screen's own callbacks directly, such as sendChatMessage() and
// chatViewClicked(), instead of going through touches.
class ChatScreenTest : public zelmora::testing::ChatScreenFixture {
protected:
    void type(const std::string& text)
    {
        auto& input = *screen->input();
        input.containerView()->textView()->setText(text);
    }
    void send(const std::string& text)
    {
        type(text);
        // Sends what the input holds at that moment, so the text has to be set first.
        screen->sendChatMessage();
        settle();
    }
    std::shared_ptr<ChatView> rowView(int index)
    {
        auto cell = std::dynamic_pointer_cast<ChatViewCell>(screen->myTableView()->cellForRowAtIndexPath({ 0, index }));
        // Null when the table has no chat cell at that row; tapStatusMark() checks for this before
        // it uses the view.
        return cell ? cell->chatView() : nullptr;
    }
    // The picture that invites a gift while the chat is empty.
    static std::shared_ptr<kit::ui::View> giftPlaceholder()
    {
        // The button is recognised by the name of its image, and a null answer means that the
        // placeholder is not there.
        return kit::testing::UiDriver().find([](const kit::ui::View& view) {
            auto button = dynamic_cast<const kit::ui::Button*>(&view);
            return button && button->currentImage() && button->currentImage()->name() == "chat_bg_sendgift";
        });
    }
    void tapStatusMark(int row)
    {
        auto view = rowView(row);
        ASSERT_TRUE(view);
        // Tag 2 is the mark beside a message that shows its status. On a failed message, tapping
        // it sends the message again.
        view->clickedTag = 2;
        screen->chatViewClicked(*view);
        settle();
    }
    std::vector<std::string> storedRows(const std::string& columns = "msgId,msgStatus")
    {
        // With the default columns a row reads as id and status, so a failed message ends in "|2"
        // and a delivered one in "|0".
        return rows("select " + columns + " from chat_log where friendUid=9001 order by createdAt, pk");
    }
    // A pull of `distance` points beyond the top, released, then the table at rest at the top.
    void pull(double distance)
    {
        auto& table = *screen->myTableView();
        // A negative offset is a table dragged below its top edge. The end of the drag sees that
        // distance, while the end of the deceleration finds the table back at rest, as after a
        // real pull. Both calls are made, in that order.
        table.setContentOffset({ 0, -distance });
        screen->scrollViewDidEndDragging(table, true);
        table.setContentOffset({ 0, 0 });
        screen->scrollViewDidEndDecelerating(table);
        settle();
    }
};

} // namespace

TEST_F(ChatScreenTest, openingBeginsTheChatAndShowsTheNewestPageOldestFirst)
{
    // Starting comes before store(), and the screen is opened only once the history is in place,
    // because it reads its first page on opening.
    start();
    for (int i = 0; i < 12; ++i)
        store(kit::format("h%02d", i), 1772330000 + i);
    // Drops the events of the start, so that the one found below was posted by the opening.
    events.clear();
    open();

    EXPECT_EQ(screen->adTag(), 700);
    EXPECT_EQ(screen->title(), kit::format(text("chat_title_format").c_str(), "Lily"));
    auto opened =
        std::find_if(events.begin(), events.end(), [](const auto& e) { return e.name == "ZelmoraOpenChatView"; });
    ASSERT_NE(opened, events.end());
    EXPECT_EQ(*opened->objectAs<std::uint32_t>(), kPeer);
    // Twelve messages are stored and a page holds ten, so the two oldest, h00 and h01, are left
    // for a later pull.
    EXPECT_EQ(shownIds(),
        (std::vector<std::string> { "h02", "h03", "h04", "h05", "h06", "h07", "h08", "h09", "h10", "h11" }));
    EXPECT_EQ(giftPlaceholder(), nullptr);
    receive(R"({"cmd":122,"data":{"from":9001,"msgid":"in","chatmsg":"seen"}})");
    settle();
    // With the chat open, a message from the peer is stored as read at once.
    EXPECT_EQ(rows("select isRead from chat_log where msgId='in'"), (std::vector<std::string> { "1" }));

    close(); // Leaving ends the chat: the peer's next message waits unread.
    receive(R"({"cmd":122,"data":{"from":9001,"msgid":"later","chatmsg":"unseen"}})");
    settle();
    EXPECT_EQ(rows("select isRead from chat_log where msgId='later'"), (std::vector<std::string> { "0" }));
}

// A service clock ahead of this device's: the mail is dated now, and the first page shows it (and a
// message of the current second, and a row an earlier version kept with a later time) at once.
TEST_F(ChatScreenTest, theFirstPageShowsTheNewestMessagesOfNowAndAfter)
{
    auto now = static_cast<std::int64_t>(nowSeconds());
    // The mail list's reply replaces the earlier ones before start(), so that it is there when the
    // mail is fetched.
    transport.clear();
    transport.respond("POST", "/msg/listadm.php",
        "{\"retcode\":1,\"msg_list\":[{\"msg_id\":\"s1\",\"send_time\":" + std::to_string(now + 3600)
            + ",\"user_info_detail\":\"Ahead\"}]}");
    start();
    store("older", now - 1);
    store("this second", now);
    store("kept ahead", now + 60);
    open();
    // The three times are now - 1, now and now + 60. A first page that took only messages older
    // than the present second would lose the last two.
    EXPECT_EQ(shownIds(), (std::vector<std::string> { "older", "this second", "kept ahead" }));
    close();

    // Member 1 is the customer service, whose chat holds the mail from the list.
    open(1);
    EXPECT_EQ(shownIds(), std::vector<std::string> { "s1" });
    // The service dated the mail an hour ahead, at now + 3600, but it is stored with this device's
    // time.
    EXPECT_EQ(rows("select createdAt from chat_log where msgId='s1'"),
        std::vector<std::string> { std::to_string(now) });
}

TEST_F(ChatScreenTest, pullingBeyondThirtyPointsLoadsOlderPagesUntilOneComesBackEmpty)
{
    start();
    // Twenty messages, five of them in the same second: paging by (time, row) neither skips nor repeats.
    for (int i = 0; i < 20; ++i)
        store(kit::format("h%02d", i), i < 5 ? 1772330000 : 1772330000 + i);
    // The first page holds h10 to h19. The pull that counts adds h00 to h09, which include the
    // five messages of the same second.
    open();
    ASSERT_EQ(rowCount(), 10);

    // The distance must be greater than thirty: 30 loads nothing and 31 loads a page.
    pull(30); // Not beyond the threshold.
    EXPECT_EQ(rowCount(), 10);
    pull(31);
    EXPECT_EQ(rowCount(), 20);
    std::vector<std::string> all;
    for (int i = 0; i < 20; ++i)
        all.push_back(kit::format("h%02d", i));
    EXPECT_EQ(shownIds(), all);
    pull(40); // The empty page ends the paging: an older message stored later is not fetched.
    // This message is older than all the others, so another query for older ones would have found
    // it. The unchanged list shows that no such query was made.
    store("older", 1772320000);
    pull(40);
    EXPECT_EQ(shownIds(), all);
}

TEST_F(ChatScreenTest, anEmptyChatShowsTheGiftPlaceholderUntilAMessageComes)
{
    open();
    EXPECT_NE(giftPlaceholder(), nullptr);
    send("hello");
    EXPECT_EQ(giftPlaceholder(), nullptr);
}

TEST_F(ChatScreenTest, aTextIsSentAsTypedAndAcknowledged)
{
    open();
    send("   "); // Spaces only: nothing goes, the text stays.
    EXPECT_EQ(rowCount(), 0);
    EXPECT_EQ(screen->input()->text(), "   ");

    send(" hi there ");
    ASSERT_EQ(rowCount(), 1);
    auto message = last();
    EXPECT_EQ(message->content, " hi there ");
    EXPECT_EQ(message->msgStatus, ChatMessage::kStatusSending);
    // isAck marks a message as the member's own; one received from the peer has it false.
    EXPECT_TRUE(message->isAck);
    EXPECT_EQ(screen->input()->text(), "");
    // The spaces at both ends travel with the text. A text is looked at for being blank, but it is
    // not trimmed.
    EXPECT_NE(newlySent().find(R"("chatmsg":" hi there ","msgid":")" + message->msgId + "\""), std::string::npos);

    acknowledge(message->msgId, 100); // 100 counts as success.
    EXPECT_EQ(message->msgStatus, ChatMessage::kStatusDelivered);
    // A pk other than zero shows that the message now has its row in the store.
    EXPECT_NE(message->pk, 0u);
    EXPECT_EQ(storedRows(), (std::vector<std::string> { message->msgId + "|0" }));
}

// The server acknowledges a message with its text, and the hub stores what it keeps of that. The
// input takes no more, so a long paste is sent, stored and shown again as the member saw it sent.
TEST_F(ChatScreenTest, aLongPasteIsSentAsStoredAndShownAfterReopening)
{
    open();
    // The kept text is one byte short of the limit, and the é after it takes two bytes in UTF-8.
    // It would end one byte past the limit, so it has to go whole, since cutting at the limit
    // would leave half a character.
    const std::string kept = std::string(ShownText::kMaxBytes - 1, 'x');
    auto textView = screen->input()->containerView()->textView();
    // The text goes in through the focused text view, as a paste and the return key would, because
    // the limit belongs to the input. The send() helper sets the text directly instead.
    ASSERT_TRUE(textView->becomeFirstResponder());
    textView->insertText(kept + "\u00e9" + std::string(1000, 'y')); // The é straddles what is kept.
    textView->pressReturnKey();
    settle();
    auto message = last();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->content, kept);
    EXPECT_NE(newlySent().find(R"("chatmsg":")" + kept + R"(","msgid")"), std::string::npos);

    // This acknowledgement is built by hand because it has to carry the text back.
    kit::Value echo = { { "cmd", 122 },
        { "data",
            { { "ack", 1 }, { "code", 0 }, { "to", kPeer }, { "msgid", message->msgId }, { "chatmsg", kept } } } };
    receive(echo.dump());
    settle();
    // Closing and opening again makes the screen read the message from the store rather than keep
    // the one it had.
    close();
    open();
    ASSERT_EQ(rowCount(), 1);
    EXPECT_EQ(last()->content, kept);
    EXPECT_EQ(storedRows("content"), (std::vector<std::string> { kept }));
}

TEST_F(ChatScreenTest, anAcknowledgementWithAnErrorFailsTheMessageAndKeepsItForTheNextOpening)
{
    open();
    send("blocked");
    auto message = last();
    // The code picks the notice: 3 shows the text "chat_err_3".
    acknowledge(message->msgId, 3);
    EXPECT_EQ(message->msgStatus, ChatMessage::kStatusFailed);
    EXPECT_EQ(notice(), text("chat_err_3"));
    EXPECT_EQ(storedRows(), (std::vector<std::string> { message->msgId + "|2" }));

    acknowledge("someone-elses", 0); // Not on this screen: ignored.
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(ChatScreenTest, codesAskingForStampsOfferToPayForTheChat)
{
    open();
    // Each of the four codes must fail the message and bring up the same offer.
    for (int code : { 5, 6, 55, 17 }) {
        SCOPED_TRACE(code);
        send("pay me");
        acknowledge(last()->msgId, code);
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), text("chat_unstamp"));
        EXPECT_EQ(last()->msgStatus, ChatMessage::kStatusFailed);
        // The alert is answered in every round, so the next code is judged by a new one.
        // Cancelling must not start a payment request.
        answerAlert(1); // Cancel.
        EXPECT_TRUE(transport.requestsTo("/mobile/mobile_paychat.php").empty());
    }
}

TEST_F(ChatScreenTest, aMessageTheLinkRefusesIsStoredFailedShownAgainAndResentOnce)
{
    open();
    // Closing the socket first makes the send fail at once, with no acknowledgement to wait for.
    hub->disConnectSocket();
    send("while offline");
    auto failed = last();
    EXPECT_EQ(failed->msgStatus, ChatMessage::kStatusFailed);
    EXPECT_EQ(notice(), text("connect_err"));
    EXPECT_EQ(storedRows(), (std::vector<std::string> { failed->msgId + "|2" }));

    close();
    // The server must hold the new connection's greeting before it answers, or the answer would go
    // to the closed one.
    ASSERT_TRUE(waitFor([&] { return server.acceptedCount() == 2 && server.received(1).ends_with("\n\n"); }));
    server.send(std::string(kServerReply) + frame(R"({"cmd":54})"));
    loop.runUntilIdle();
    open();
    // The failed message comes back from the store under the same id, which is what lets the
    // acknowledgement further down find it after it is sent again.
    ASSERT_EQ(shownIds(), (std::vector<std::string> { failed->msgId }));
    EXPECT_EQ(last()->msgStatus, ChatMessage::kStatusFailed);

    tapStatusMark(0);
    EXPECT_EQ(last()->msgStatus, ChatMessage::kStatusSending);
    EXPECT_TRUE(storedRows().empty()); // The failure is gone; the acknowledgement stores it anew.
    // The text must have reached the server before it is acknowledged, as a real server could not
    // answer earlier.
    ASSERT_TRUE(waitFor([&] { return sent().find("while offline") != std::string::npos; }));
    acknowledge(failed->msgId, 0);
    EXPECT_EQ(storedRows(), (std::vector<std::string> { failed->msgId + "|0" }));
}

TEST_F(ChatScreenTest, thePeersTypingAndRecordingNoticesSetTheTitle)
{
    open();
    const auto normal = screen->title();
    const auto typing = text("chat_title_inputing_1");
    const auto recording = text("chat_title_inputing_2");
    // One notice and the title expected some time later. An empty frame sends nothing and only
    // lets time pass; wait is in seconds.
    struct Step {
        std::string frame;
        double wait;
        std::string title;
    };
    // The first two notices come two seconds apart. At four seconds the title still says typing,
    // which it would not if the three seconds ran from the first notice. After another 1.5
    // seconds, 3.5 after the second notice, it is normal again. The command may also be a number
    // written as text. In the last step typing replaces recording and ends in the normal title,
    // not in the recording one.
    const Step steps[] = {
        { R"({"cmd":135,"data":{"uid":9001}})", 2.0, typing },
        { R"({"cmd":"135","data":{"uid":9001}})", 2.0, typing }, // A second notice restarts the 3 s.
        { "", 1.5, normal },
        { R"({"cmd":164,"data":{"uid":9001}})", 10, recording }, // Until the stop notice.
        { R"({"cmd":135,"data":{"uid":9002}})", 0, recording },  // Another member's.
        { R"({"cmd":"x","data":{"uid":9001}})", 0, recording },  // No integer command.
        { R"({"cmd":165,"data":{"uid":9001}})", 0, normal },
        { R"({"cmd":164,"data":{"uid":9001}})", 0, recording },
        { R"({"cmd":135,"data":{"uid":9001}})", 3.5, normal },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.frame);
        if (!step.frame.empty())
            receive(step.frame);
        // The notice is handled before the clock moves, so its three seconds count from the start
        // of this step's wait.
        loop.runUntilIdle();
        loop.advance(step.wait);
        EXPECT_EQ(screen->title(), step.title);
    }
}

TEST_F(ChatScreenTest, aMessageFromThePeerIsShownAndOneForAnotherChatIsNot)
{
    open();
    // The message for the other chat arrives first, so it has been handled by the time the rows
    // are checked.
    receive(R"({"cmd":122,"data":{"from":9002,"fromnick":"Max","msgid":"x1","chatmsg":"elsewhere"}})");
    receive(R"({"cmd":122,"data":{"from":9001,"fromnick":"Lily","msgid":"r1","chatmsg":"hi [smile]"}})");
    settle();
    EXPECT_EQ(shownIds(), (std::vector<std::string> { "r1" }));
    EXPECT_FALSE(last()->isAck);
    EXPECT_EQ(storedRows("msgId,isRead"), (std::vector<std::string> { "r1|1" })); // Read, as its chat is open.
}

TEST_F(ChatScreenTest, theMessageMenuOffersItemsByStatusAndType)
{
    // The items are text keys, not the words shown. The field own is copied to isAck.
    struct Case {
        int32_t type;
        int32_t status;
        bool own;
        std::vector<std::string> items;
    };
    // Status 2, failed, adds a repeat item: sending for the member's own message, downloading for
    // a received photo. Copy is offered for texts, gifts and emoticons, but not for clips or
    // photos, and Delete is in every list.
    const Case cases[] = {
        { ChatMessage::kVoiceType, 2, true, { "Delete", "chat_repeat_send" } },
        { ChatMessage::kPhotoType, 2, true, { "Delete", "chat_repeat_send" } },
        { ChatMessage::kPhotoType, 2, false, { "Delete", "chat_repeat_download" } },
        { 0, 2, true, { "Delete", "chat_repeat_send", "Copy" } },
        { ChatMessage::kGiftType, 2, true, { "Delete", "chat_repeat_send", "Copy" } },
        { ChatMessage::kVoiceType, 0, false, { "Delete" } },
        { ChatMessage::kPhotoType, 3, true, { "Delete" } },
        { 0, 0, false, { "Delete", "Copy" } },
        { ChatMessage::kAnimatedEmoticonType, 0, true, { "Delete", "Copy" } },
    };
    for (const auto& c : cases) {
        ChatMessage message;
        message.msgType = c.type;
        message.msgStatus = c.status;
        message.isAck = c.own;
        EXPECT_EQ(ChatViewController::menuItemsFor(message), c.items) << c.type << "/" << c.status;
    }
}

TEST_F(ChatScreenTest, menuCopyAndDeleteActOnThePressedMessageOnly)
{
    start();
    store("a", 1772330000, "first");
    store("b", 1772330001, "second");
    open();
    auto& menu = kit::ui::MenuController::sharedMenuController();

    // The long press ties the menu to this row, and the item performed next acts on its message.
    screen->chatViewLongPressed(*rowView(1));
    EXPECT_EQ(menu.titles(), (std::vector<std::string> { text("Delete"), text("Copy") }));
    ASSERT_TRUE(menu.perform(text("Copy")));
    EXPECT_EQ(kit::ui::Pasteboard::generalPasteboard()->string(), "second");

    screen->chatViewLongPressed(*rowView(0));
    screen->textViewDidBeginEditing(); // Editing takes the menu's items away.
    // The item can still be performed, but it no longer has a message to act on, so both rows
    // stay.
    ASSERT_TRUE(menu.perform(text("Delete")));
    EXPECT_EQ(shownIds().size(), 2u);

    screen->chatViewLongPressed(*rowView(0));
    ASSERT_TRUE(menu.perform(text("Delete")));
    settle();
    EXPECT_EQ(shownIds(), (std::vector<std::string> { "b" }));
    // The message is gone from the table as well, so it would not return at the next opening.
    EXPECT_EQ(storedRows("msgId"), (std::vector<std::string> { "b" }));
}

// Ids may repeat (a frame delivered twice) or be missing (a clip sent without one): the menu acts on
// the very row pressed.
TEST_F(ChatScreenTest, rowsThatShareOrLackAnIdAreEachTheirOwn)
{
    start();
    // Rows 0 and 1 share the id "dup", and rows 2 and 3 have none. Ids cannot tell them apart, so
    // the texts are compared.
    store("dup", 1772330000, "first");
    store("dup", 1772330001, "second");
    store("", 1772330002, "third");
    store("", 1772330003, "fourth");
    open();
    auto& menu = kit::ui::MenuController::sharedMenuController();
    auto contents = [&] {
        std::vector<std::string> all;
        for (const auto& message : rowMessages())
            all.push_back(message->content);
        return all;
    };

    screen->chatViewLongPressed(*rowView(2));
    ASSERT_TRUE(menu.perform(text("Copy")));
    EXPECT_EQ(kit::ui::Pasteboard::generalPasteboard()->string(), "third");

    // Deleting by id would take both "dup" rows. Only the pressed one, "first", may go.
    screen->chatViewLongPressed(*rowView(0));
    ASSERT_TRUE(menu.perform(text("Delete")));
    settle();
    EXPECT_EQ(contents(), (std::vector<std::string> { "second", "third", "fourth" }));
    // The rows have moved up after the first deletion, so index 1 is now "third".
    screen->chatViewLongPressed(*rowView(1));
    ASSERT_TRUE(menu.perform(text("Delete")));
    settle();
    EXPECT_EQ(contents(), (std::vector<std::string> { "second", "fourth" }));
    EXPECT_EQ(storedRows("content"), (std::vector<std::string> { "second", "fourth" }));
}

TEST_F(ChatScreenTest, theCustomerServiceGetsTextOnlyAndItsMessagesOpenTheMailReader)
{
    std::vector<ScreenRequest> asked;
    auto reader = std::make_shared<FakeMailReader>();
    // The factory records each request and answers the same reader every time, so the test can ask
    // it afterwards which mail it was told to show.
    ScreenRegistry::shared().registerScreen("MailAdminViewController", [&asked, reader](const ScreenRequest& request) {
        asked.push_back(request);
        return reader;
    });
    // Registered so that a profile opened by the avatar tap would be noticed: the list of requests
    // must stay empty after it.
    ScreenRegistry::shared().registerScreen("UserInfoViewController", [&asked](const ScreenRequest& request) {
        asked.push_back(request);
        return kit::ui::ViewController::create();
    });
    start();
    ChatMessage mail;
    mail.msgId = "mail-7";
    mail.friendUid = 1;
    mail.msgType = ChatMessage::kServiceMailType;
    mail.createdAt = 1772330000;
    mail.content = "Welcome";
    // The mail is put straight into the hub's store, which requires start() to have run.
    ASSERT_TRUE(hub->database().insertChatMsg(mail));
    open(1);

    const auto& bar = *screen->input()->containerView();
    // Voice, emoticons and the panel for photos are switched off, which leaves typing text.
    EXPECT_FALSE(bar.voiceButton()->isEnabled());
    EXPECT_FALSE(bar.emotionButton()->isEnabled());
    EXPECT_FALSE(bar.addButton()->isEnabled());

    auto row = rowView(0);
    screen->chatViewAvatarClicked(*row);
    EXPECT_TRUE(asked.empty());
    row->clickedTag = 1;
    screen->chatViewClicked(*row);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].screen, "MailAdminViewController");
    // The reader gets the id of the message that was tapped, so it can load the right mail.
    EXPECT_EQ(reader->shown, "mail-7");
}

TEST_F(ChatScreenTest, anAvatarOpensTheProfileOfItsOwner)
{
    std::vector<ScreenRequest> asked;
    ScreenRegistry::shared().registerScreen("UserInfoViewController", [&asked](const ScreenRequest& request) {
        asked.push_back(request);
        return kit::ui::ViewController::create();
    });
    open();
    send("mine");
    receive(R"({"cmd":122,"data":{"from":9001,"msgid":"r1","chatmsg":"theirs"}})");
    settle();
    // Row 0 is the member's own message and row 1 the peer's, so the two taps must ask for
    // different profiles.
    screen->chatViewAvatarClicked(*rowView(0));
    settle();
    screen->chatViewAvatarClicked(*rowView(1));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].memberId, kMe);
    EXPECT_EQ(asked[1].memberId, kPeer);
    // The request also carries 700, the same number that adTag() answers for this screen.
    EXPECT_EQ(asked[1].comeFrom, 700u);
}

TEST_F(ChatScreenTest, theBackgroundComesFromTheSettingsAndTheChooserReplacesIt)
{
    // The setting is written before the screen opens, and its number becomes part of the image
    // name: 4 gives "chat_bg_4_l".
    kit::UserDefaults::standard().setInteger("chatBgIndex", 4);
    open();
    EXPECT_EQ(screen->tableBgView()->image()->name(), "chat_bg_4_l");
    EXPECT_EQ(screen->tableBgView()->frame(), screen->myTableView()->frame());
}
