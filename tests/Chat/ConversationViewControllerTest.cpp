/*
 * Drives the conversation list through a real table, a message store and scripted server answers,
 * and checks which rows appear, in what order and with what text. A test fills the store and sets
 * the answers, opens the screen, then feeds in server events, swipes, taps or passing time. Events
 * change the rows in place, while a reload rebuilds them from the store. Work started by an event
 * is finished by settle or by advancing the run loop, so checks on the rows come after that.
 */
#include "tests/Chat/ChatListsFixture.h"

#include "Chat/ChatFriendsTableViewController.h"
#include "Chat/ChatOnlineTableViewController.h"
#include "Chat/ChatViewController.h"
#include "Chat/ConversationViewController.h"
#include "Common/UIBadgeView.h"
#include "Common/WaitingAlertViewController.h"
#include "Custom/UnReadUserCell.h"
#include "Custom/UnReadUserView.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <algorithm>

namespace zelmora::testing {
namespace {

constexpr const char* kNames = "/uic/multiinfoquery.php";

class ConversationTest : public ChatListsFixture {
protected:
    void SetUp() override
    {
        start();
        now = static_cast<std::int64_t>(nowSeconds());
    }

    // Kept apart from SetUp because the first load reads the store and asks for names at once;
    // stored messages and scripted answers must be in place before this call.
    void open()
    {
        screen = ConversationViewController::create();
        show(screen);
    }

    std::vector<std::string> rowUids() const { return uidsOf(screen->entries()); }
    // Gives null when the uid has no row. The tests use the result unchecked, so ask only for rows
    // that must exist.
    std::shared_ptr<UserInfo> row(std::uint32_t uid) const
    {
        for (const auto& entry : screen->entries()) {
            if (entry->uid == uid)
                return entry;
        }
        return nullptr;
    }
    std::vector<std::string> nameQueries() const
    {
        std::vector<std::string> queries;
        for (const auto& request : transport.requestsTo(kNames))
            queries.push_back(request.query.value_or(""));
        return queries;
    }
    // The whole query is compared as text, so parameter order and escaping count: the uid brackets
    // are plain, those of the type list are escaped. The types return as keys in the answer, where
    // 3 holds the nickname and 221 the avatar address.
    static std::string namesQuery(const std::string& uids)
    {
        return "uid=7001&token=tok-1&uids=[" + uids + "]&userinfotypes=%5B221%2C3%5D&clientid=11";
    }
    std::shared_ptr<UnReadUserCell> cellAt(int index) const
    {
        // Layout has to run first so that the table has cells for its current rows; otherwise a
        // lookup after a change could miss them.
        screen->tableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<UnReadUserCell>(screen->tableView()->cellForRowAtIndexPath({ 0, index }));
    }
    // What the row draws: its texts in order, and the names of its pictures.
    static std::vector<std::string> drawn(const std::shared_ptr<UnReadUserCell>& cell)
    {
        // Draws into a recording context and reads the commands back, so the checks cover what
        // reaches the screen and not just the row's data. Image commands without an image are left
        // out.
        auto& view = *kit::testing::UiDriver(cell).findByType<UnReadUserView>();
        kit::ui::DrawingContext context(view.bounds());
        view.draw(context);
        std::vector<std::string> items;
        for (const auto& command : context.commands()) {
            if (const auto* text = std::get_if<kit::ui::draw::DrawText>(&command))
                items.push_back(text->text);
            if (const auto* image = std::get_if<kit::ui::draw::DrawImage>(&command); image && image->image)
                items.push_back("image " + image->image->name());
        }
        return items;
    }
    static bool draws(const std::shared_ptr<UnReadUserCell>& cell, const std::string& item)
    {
        auto items = drawn(cell);
        return std::find(items.begin(), items.end(), item) != items.end();
    }
    // Delivers a live chat message as the server would, with a fresh id each time. The nick and
    // text go into the JSON unescaped, so they must not contain quotes or backslashes.
    void message(std::uint32_t from, const std::string& nick, const std::string& text)
    {
        receive(R"({"cmd":122,"data":{"from":)" + std::to_string(from) + R"(,"fromnick":")" + nick + R"(","msgid":"x)"
            + std::to_string(++m_sent) + R"(","chatmsg":")" + text + R"("}})");
        settle();
    }

    std::int64_t now = 0;
    std::shared_ptr<ConversationViewController> screen;

private:
    int m_sent = 0;
};

// The rows have fixed uids for the online entry (3), the notices (2) and the service (1). Below
// the first two, the newest message decides: 9002 at -100, 9001 at -300, the service at -400. Only
// 9002 is looked up, because 9001's name is in the friend store and the fixed rows need none.
TEST_F(ConversationTest, rowsComeOnlineEntryFirstThenNoticesAndPartnersAndOnlyMembersAreLookedUp)
{
    storeFriend(9001, "Lily");
    storeMessage(9001, "hello", now - 300);
    storeMessage(9002, "are you there?", now - 100);
    // Stored second but sent earlier, so the row must still show the other text. Both count as
    // unread, which gives the badge its 2.
    storeMessage(9002, "hi", now - 200);
    storeMessage(ChatDataController::kServiceUid, "Welcome", now - 400);
    receive(R"({"cmd":103,"data":{"from":9050,"nick":"Lan","from_avatar":"http://a/l.jpg"}})");
    transport.respond("GET", kNames, R"({"uids":[9002],"userinfos":{"9002":{"3":"Mei","221":"http://a/m.jpg"}}})");

    open();

    EXPECT_EQ(rowUids(), (std::vector<std::string> { "3", "2", "9002", "9001", "1" }));
    EXPECT_EQ(nameQueries(), (std::vector<std::string> { namesQuery("9002") }));
    auto online = row(3);
    EXPECT_EQ(online->nickName, kit::localized("search_onlineUser"));
    EXPECT_EQ(online->mostRecentMessage, kit::localized("conversation_onlineuser_tip"));
    EXPECT_EQ(online->mostRecentDate, now);
    EXPECT_EQ(row(9001)->nickName, "Lily");
    EXPECT_EQ(row(9002)->avatarURL, "http://a/m.jpg");

    auto cell = cellAt(2);
    ASSERT_TRUE(cell);
    EXPECT_TRUE(draws(cell, "Mei"));
    EXPECT_TRUE(draws(cell, "are you there?"));
    EXPECT_TRUE(draws(cell, "2")) << "the unread badge";
    EXPECT_FALSE(draws(cellAt(0), "image red_circle"));

    // A reload takes the names from the rows shown and asks nobody.
    screen->reloadTableViewDataSource();
    settle();
    EXPECT_EQ(nameQueries().size(), 1u);
    EXPECT_EQ(row(9002)->nickName, "Mei");
}

// A live event puts its row above even the online entry. The unread count adds to what was stored:
// one old message from 9001 and one new make 2.
TEST_F(ConversationTest, eventsMoveRowsToTheTopCountUnreadAndAddPartners)
{
    storeFriend(9001, "Lily");
    storeFriend(9005, "Rui");
    storeMessage(9001, "one", now - 300);
    storeMessage(9003, "two", now - 200);
    transport.respond("GET", kNames, R"({"uids":[9003],"userinfos":{"9003":{"3":"Jun"}}})");
    open();
    ASSERT_EQ(rowUids(), (std::vector<std::string> { "3", "9003", "9001" }));

    // A partner in the third row goes first, the rows above move down by one.
    message(9001, "Lily", "again");
    EXPECT_EQ(rowUids(), (std::vector<std::string> { "9001", "3", "9003" }));
    EXPECT_EQ(row(9001)->unreadMsgNumber, 2u);
    EXPECT_EQ(row(9001)->mostRecentMessage, "again");
    EXPECT_TRUE(draws(cellAt(0), "again"));

    // A stored friend without a row comes from the store; a stranger is named by the message and
    // then by the names answer.
    message(9005, "Rui", "hey");
    EXPECT_EQ(row(9005)->avatarURL, "http://a/9005.jpg");
    EXPECT_EQ(nameQueries().size(), 1u);
    // The answer is held back for a second so that the test can see the name from the message
    // first and the looked-up name afterwards. Its uid is a string here and a number in the other
    // answers; both forms must work.
    transport.respond("GET", kNames,
        kit::testing::FakeReply::json(
            R"({"uids":["9100"],"userinfos":{"9100":{"3":"Nova Li","221":"http://a/n.jpg"}}})")
            .after(1));
    message(9100, "Nova", "first");
    EXPECT_EQ(rowUids(), (std::vector<std::string> { "9100", "9005", "9001", "3", "9003" }));
    EXPECT_EQ(row(9100)->nickName, "Nova");
    EXPECT_EQ(row(9100)->unreadMsgNumber, 1u);
    EXPECT_EQ(nameQueries().back(), namesQuery("9100"));
    kit::RunLoop::main().advance(1);
    settle();
    EXPECT_EQ(row(9100)->nickName, "Nova Li");
    EXPECT_TRUE(draws(cellAt(0), "Nova Li"));

    // Opening a chat zeroes its count.
    hub->beginChatWith(9001);
    settle();
    EXPECT_EQ(row(9001)->unreadMsgNumber, 0u);

    // An offline batch reloads from the store: the online entry is first again.
    receive(
        R"({"cmd":62,"data":{"msg":[{"uid":9003,"con":[{"content":"late","stime":"2026-03-01 12:00:00","msgid":"o1"}]}]}})");
    settle();
    EXPECT_EQ(rowUids().front(), "3");
    EXPECT_EQ(row(9003)->mostRecentMessage, "late");
}

// Notices of both kinds share one row: the second adds to its count and moves it to the top
// instead of making another row.
TEST_F(ConversationTest, aFreshNoticeReplacesTheNoticeRowAtTheTop)
{
    storeMessage(9001, "one", now - 300);
    receive(R"({"cmd":103,"data":{"from":9050,"nick":"Lan"}})");
    open();
    ASSERT_EQ(rowUids(), (std::vector<std::string> { "3", "2", "9001" }));

    receive(R"({"cmd":102,"data":{"from":9051,"nick":"Qi"}})");
    settle();
    EXPECT_EQ(rowUids(), (std::vector<std::string> { "2", "3", "9001" }));
    EXPECT_EQ(row(2)->unreadMsgNumber, 2u);
}

TEST_F(ConversationTest, deletingClearsNoticesOrHistoryButNeverTheOnlineEntry)
{
    storeFriend(9001, "Lily");
    storeMessage(9001, "one", now - 300);
    storeMessage(9001, "two", now - 200);
    receive(R"({"cmd":103,"data":{"from":9050,"nick":"Lan"}})");
    open();
    ASSERT_EQ(rowUids(), (std::vector<std::string> { "3", "2", "9001" }));
    auto& table = *screen->tableView();

    // The online entry refuses the swipe, so the call returns false and the row stays.
    EXPECT_FALSE(table.swipeToDeleteRowAtIndexPath({ 0, 0 }));
    // Earlier events are dropped so that the next check sees just those caused by this deletion.
    // The -1 default used below tells a missing number from a real 0.
    events.clear();
    EXPECT_TRUE(table.swipeToDeleteRowAtIndexPath({ 0, 1 }));
    EXPECT_FALSE(hub->notifyManager().hasNotify());
    ASSERT_EQ(eventNames(), (std::vector<std::string> { "ZelmoraNewMsgCountChanged" }));
    EXPECT_EQ(events[0].userInfo.value("Number", -1), 2); // The two stored messages; the notice is gone.

    // The partner has moved up into row 1 after the notice row went, so the same index now deletes
    // the chat history.
    EXPECT_TRUE(table.swipeToDeleteRowAtIndexPath({ 0, 1 }));
    EXPECT_EQ(rowUids(), (std::vector<std::string> { "3" }));
    EXPECT_EQ(rows("select count(*) from chat_log where friendUid = 9001"), (std::vector<std::string> { "0" }));
    EXPECT_EQ(events.back().userInfo.value("Number", -1), 0);
    EXPECT_EQ(rows("select tauid from chat_friend"), (std::vector<std::string> { "9001" })); // Only the history goes.
}

// Storing straight into the database raises no event, so the new row can only come from the timer.
// It is absent at 119 seconds and present at 120, and the second wait shows that the timer
// repeats. The message dated now + 1 is newer and goes above 9001, still below the online entry.
TEST_F(ConversationTest, theListReloadsFromTheStoreEvery120Seconds)
{
    open();
    ASSERT_EQ(rowUids(), (std::vector<std::string> { "3" }));
    storeFriend(9001, "Lily");
    storeMessage(9001, "quietly stored", now);

    kit::RunLoop::main().advance(119);
    EXPECT_EQ(rowUids(), (std::vector<std::string> { "3" }));
    kit::RunLoop::main().advance(1);
    settle();
    EXPECT_EQ(rowUids(), (std::vector<std::string> { "3", "9001" }));

    storeMessage(9002, "later", now + 1);
    kit::RunLoop::main().advance(120);
    settle();
    EXPECT_EQ(rowUids(), (std::vector<std::string> { "3", "9002", "9001" }));
}

TEST_F(ConversationTest, aFailedOrShapelessNamesAnswerKeepsTheNamesShown)
{
    storeMessage(9002, "hi", now - 100);
    // This answer holds a usable name but a retcode of 1, so the name must be ignored and the row
    // stays without one.
    transport.respond("GET", kNames, R"({"retcode":1,"userinfos":{"9002":{"3":"Mei"}}})");
    open();
    EXPECT_EQ(row(9002)->nickName, "");

    message(9003, "Jun", "hello");
    transport.respond("GET", kNames, kit::testing::FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet));
    // Asked for directly, so that the failed request concerns a row already named by its message.
    // The name must survive, and the failure must still be shown to the user.
    screen->makeHttpRequestForUids({ 9003 }, 101);
    settle();
    EXPECT_EQ(row(9003)->nickName, "Jun");
    ASSERT_TRUE(screen->tipViewCtr());
    EXPECT_FALSE(screen->tipViewCtr()->view()->isHidden()); // The failure's alert.
}

TEST_F(ConversationTest, rowsOpenTheirScreens)
{
    storeFriend(9001, "Lily");
    storeMessage(9001, "one", now - 300);
    open();
    screen->tableView()->userSelectRowAtIndexPath({ 0, 0 });
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<ChatOnlineTableViewController>(navigation->topViewController()));
    // The first screen is popped so that the list is on top again; otherwise the next check could
    // find the old screen there.
    navigation->popViewControllerAnimated(false);
    settle();

    screen->tableView()->userSelectRowAtIndexPath({ 0, 1 });
    settle();
    auto chat = std::dynamic_pointer_cast<ChatViewController>(navigation->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->title(), kit::format(kit::localized("chat_title_format").c_str(), "Lily"));
    EXPECT_TRUE(chat->hidesBottomBarWhenPushed());
}

// The chat hub's lists name their empty pictures themselves; each must be one the bundle ships.
TEST_F(ConversationTest, theChatListsEmptyPicturesAreBundleImages)
{
    const std::vector<std::shared_ptr<ATUsersTableViewController>> lists { ConversationViewController::create(),
        ChatFriendsTableViewController::create(), ChatOnlineTableViewController::create() };
    for (const auto& list : lists) {
        show(list);
        // The picture belongs to the empty state, so the rows are removed and the view refreshed
        // as after a load without a connection error.
        list->entries().clear();
        list->freshViewWithConnectError(false);
        ASSERT_TRUE(list->noContentView());
        auto picture = list->noContentView()->image()->image();
        ASSERT_TRUE(picture);
        EXPECT_FALSE(picture->isPlaceholder()) << picture->name();
    }
}

} // namespace
} // namespace zelmora::testing
