/*
 * Shows the chat friends list and the chat home screen on top of a running hub, and checks the
 * rows, online marks and badge they end up with. Friends and messages are put in the store or
 * delivered as server messages, and settle() lets the screen catch up before its rows are read. A
 * change made straight in the store stays invisible until something reloads the list: an explicit
 * reload, the timer or a friend event. Several tests depend on that gap.
 */
#include "tests/Chat/ChatListsFixture.h"

#include "Chat/ChatFriendsTableViewController.h"
#include "Chat/ChatHomeViewController.h"
#include "Common/UIBadgeView.h"
#include "Custom/CustomSegmentedControl.h"
#include "Custom/FriendUserCell.h"
#include "Custom/FriendUserView.h"
#include "kit/foundation/Localized.h"
#include "tests/Custom/SegmentTestSupport.h"

namespace zelmora::testing {
namespace {

class ChatFriendsTest : public ChatListsFixture {
protected:
    void SetUp() override { start(); }

    // Friends stored before this call are in the first set of rows. Those stored later need a
    // reload.
    void open()
    {
        screen = ChatFriendsTableViewController::create();
        show(screen);
    }
    std::vector<std::string> rowUids() const { return uidsOf(screen->entries()); }
    // What the hub sent since the last call, as the cmd 124 frames' uid lists.
    std::vector<std::string> onlineQuestions()
    {
        std::vector<std::string> asked;
        auto sent = newlySent();
        // Looks for the marker in the raw bytes, since one read can hold several frames. Going on
        // from at + 1 keeps the same marker from being found twice. Each result includes its
        // brackets, such as "[9001]".
        for (auto at = sent.find(R"("cmd": 124)"); at != std::string::npos; at = sent.find(R"("cmd": 124)", at + 1)) {
            auto open = sent.find('[', at);
            asked.push_back(sent.substr(open, sent.find(']', open) - open + 1));
        }
        return asked;
    }
    // The argument is pasted in as a JSON array, so it needs its own brackets and may mix numbers
    // and strings.
    void online(const std::string& uids)
    {
        receive(R"({"cmd":124,"data":)" + uids + "}");
        settle();
    }
    std::string statuses() const
    {
        // One digit per row from the top, so "11000" means that the first two of five rows are
        // online.
        std::string marks;
        for (const auto& row : screen->entries())
            marks += std::to_string(row->status);
        return marks;
    }

    std::shared_ptr<ChatFriendsTableViewController> screen;
};

TEST_F(ChatFriendsTest, theOnlineAnswerPutsOnlineFriendsFirstKeepingTheirOrder)
{
    for (std::uint32_t uid : { 9001, 9002, 9003, 9004, 9005 })
        storeFriend(uid, "F" + std::to_string(uid));
    hub->database().updateChatFriend(9001, 1000); // Most recently opened first.
    open();
    auto order = rowUids();
    ASSERT_EQ(order.size(), 5u);
    // One question covers all five friends rather than one for each.
    ASSERT_EQ(onlineQuestions().size(), 1u);

    // One uid goes in as a number and the other as a string, and both must match. The answer names
    // order[3] first, yet order[1] ends up on top: the online rows keep the order they had in the
    // list, not that of the answer.
    online(R"([)" + order[3] + R"(,")" + order[1] + R"("])");
    EXPECT_EQ(rowUids(), (std::vector<std::string> { order[1], order[3], order[0], order[2], order[4] }));
    EXPECT_EQ(statuses(), "11000");

    // An empty or missing list changes nothing.
    online("[]");
    receive(R"({"cmd":124})");
    settle();
    EXPECT_EQ(statuses(), "11000");
}

TEST_F(ChatFriendsTest, aReloadWithTheSameFriendsKeepsTheRowsAndAnotherSetReplacesThem)
{
    storeFriend(9001, "Lily");
    storeFriend(9002, "Mei");
    open();
    online("[9002]");
    auto shown = screen->entries();

    screen->reloadTableViewDataSource();
    settle();
    EXPECT_EQ(screen->entries(), shown); // The same rows, online marks and all.
    EXPECT_EQ(statuses(), "10");

    storeFriend(9003, "Jun");
    screen->reloadTableViewDataSource();
    settle();
    EXPECT_EQ(screen->entries().size(), 3u);
    // The new set brings new rows, and no online answer has arrived since, so the mark 9002 had is
    // gone as well.
    EXPECT_EQ(statuses(), "000");

    hub->deleteChatFriendWithUidFromLocal(9001);
    hub->deleteChatFriendWithUidFromLocal(9002);
    hub->deleteChatFriendWithUidFromLocal(9003);
    screen->reloadTableViewDataSource();
    settle();
    EXPECT_TRUE(screen->entries().empty());
    EXPECT_FALSE(screen->noContentView()->isHidden());
}

TEST_F(ChatFriendsTest, theListReloadsEvery300Seconds)
{
    storeFriend(9001, "Lily");
    open();
    ASSERT_EQ(onlineQuestions(), (std::vector<std::string> { "[9001]" }));
    storeFriend(9002, "Mei");
    // One second short of the interval, the friend stored meanwhile is still not listed. The next
    // second completes the 300.
    kit::RunLoop::main().advance(299);
    EXPECT_EQ(rowUids().size(), 1u);
    kit::RunLoop::main().advance(1);
    settle();
    EXPECT_EQ(rowUids().size(), 2u);
}

TEST_F(ChatFriendsTest, friendEventsAddOnTopOrReplaceTheRows)
{
    storeFriend(9001, "Lily");
    open();
    receive(R"({"cmd":63,"data":{"tag":1,"uid":9007,"nick":"Nova","online":1}})");
    settle();
    EXPECT_EQ(rowUids(), (std::vector<std::string> { "9007", "9001" }));
    receive(R"({"cmd":63,"data":{"tag":1,"uid":9001,"nick":"Lily","online":1}})");
    settle();
    EXPECT_EQ(rowUids(), (std::vector<std::string> { "9001", "9007" })); // Never listed twice.

    // This changes only the store. The cmd 60 answer below then makes the list read its rows from
    // there again, which drops 9007 and brings in 9008.
    hub->deleteChatFriendWithUidFromLocal(9007);
    receive(R"({"cmd":60,"data":[{"uid":9008,"nick":"Qi","ctime":5}]})");
    settle();
    auto rows = rowUids();
    // Sorted because the test is about which friends are listed, not about their order.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string> { "9001", "9008" }));
}

TEST_F(ChatFriendsTest, deletingAFriendDeletesTheChatHistory)
{
    storeFriend(9001, "Lily");
    storeFriend(9002, "Mei");
    storeMessage(9001, "hello", 100);
    open();
    auto order = rowUids();
    // The row is looked up by uid, so the test does not depend on how the two friends are ordered.
    auto at = int(std::find(order.begin(), order.end(), "9001") - order.begin());
    EXPECT_TRUE(screen->tableView()->swipeToDeleteRowAtIndexPath({ 0, at }));
    EXPECT_EQ(rowUids(), (std::vector<std::string> { "9002" }));
    EXPECT_EQ(rows("select count(*) from chat_log where friendUid = 9001"), (std::vector<std::string> { "0" }));
    EXPECT_EQ(rows("select tauid from chat_friend"), (std::vector<std::string> { "9002" }));
}

TEST_F(ChatFriendsTest, theChatHomeBadgeAndSegments)
{
    auto home = ChatHomeViewController::create();
    struct Case {
        long count;
        // No value stands for a badge that has no text and is hidden.
        std::optional<std::string> badge;
    };
    home->updateUnreadMsgCount(5); // Without a badge nothing happens.
    auto badge = UIBadgeView::create();
    home->setBadgeView(badge);
    // Zero and negative counts hide the badge, and counts above 99 show as "99". The same badge is
    // used throughout, so the step from -3 to 7 also checks that a hidden badge comes back.
    for (const auto& test : { Case { 0, std::nullopt }, Case { -3, std::nullopt }, Case { 7, "7" }, Case { 99, "99" },
             Case { 150, "99" } }) {
        home->updateUnreadMsgCount(test.count);
        EXPECT_EQ(badge->badgeString(), test.badge) << test.count;
        EXPECT_EQ(badge->isHidden(), !test.badge) << test.count;
    }

    // Set before the screen is shown, the index decides which segment it opens with.
    home->setGotoIndex(1);
    show(home);
    EXPECT_EQ(home->segmentedControl()->selectedSegmentIndex(), 1);
    ASSERT_EQ(segmentButtons(home->segmentedControl()).size(), 2u);
    ASSERT_NE(home->activeViewController(), nullptr);
    EXPECT_FALSE(std::dynamic_pointer_cast<ChatFriendsTableViewController>(home->activeViewController())); // Contacts.
    // Tapping a segment switches the list but leaves the stored index at 1. Setting 1 again is
    // therefore no change and the friends list stays, while the 0 set afterwards differs from the
    // stored value and is applied.
    home->touchUpInsideSegmentIndex(0);
    home->setGotoIndex(1); // The index already stored: nothing changes.
    EXPECT_TRUE(std::dynamic_pointer_cast<ChatFriendsTableViewController>(home->activeViewController()));
    home->setGotoIndex(0);
    EXPECT_EQ(home->segmentedControl()->selectedSegmentIndex(), 0);
}

} // namespace
} // namespace zelmora::testing
