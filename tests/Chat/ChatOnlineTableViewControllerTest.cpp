/*
 * Runs the list of online members against scripted HTTP replies, and draws one member's row on its
 * own. Opening the screen sends the first request, so the reply has to be scripted before open();
 * afterwards the tests reload by hand or move the run loop's clock forward, then compare the uids
 * of the rows, the shown tip or the number of requests. The drawing test uses no list and reads
 * the recorded drawing commands.
 */
#include "tests/Chat/ChatListsFixture.h"

#include "Chat/ChatOnlineTableViewController.h"
#include "Chat/ChatViewController.h"
#include "Common/WaitingAlertViewController.h"
#include "Custom/OnlineUserCell.h"
#include "Custom/OnlineUserView.h"
#include "kit/foundation/Localized.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/Label.h"
#include "tests/Parent/OverlayTestSupport.h"

namespace zelmora::testing {
namespace {

constexpr const char* kOnline = "/geo/getOnlineUser.php";
// 9001 comes first in the reply but has the smaller "m", so a list in reply order would fail the
// order check.
constexpr const char* kTwoOnline =
    R"({"retcode":0,"data":{"9001":{"3":"Pc","m":0},"9002":{"3":"Phone","m":1,"126":"Hi"}}})";

class ChatOnlineTest : public ChatListsFixture {
protected:
    void open()
    {
        screen = ChatOnlineTableViewController::create();
        show(screen);
    }
    std::vector<std::string> rowUids() const { return uidsOf(screen->entries()); }
    std::string tip() const { return shownTip(screen.get()); }

    std::shared_ptr<ChatOnlineTableViewController> screen;
};

TEST_F(ChatOnlineTest, theListAsksTheSecondHostAndOrdersMembersByWhereTheyAreOnline)
{
    transport.respond("POST", kOnline, kTwoOnline);
    open();

    auto requests = transport.requestsTo(kOnline);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].url, "http://geo.test/geo/getOnlineUser.php");
    EXPECT_EQ(requests[0].body,
        "uid=7001&token=tok-1&userinfotypes=%5B2%2C3%2C5%2C6%2C100%2C101%2C104%2C105%2C112%2C114%2C126%2C221%5D");
    EXPECT_EQ(rowUids(), (std::vector<std::string> { "9002", "9001" }));
    EXPECT_EQ(tip(), ""); // The waiting box went with the answer.
}

TEST_F(ChatOnlineTest, onlyRetcodeZeroReplacesTheRows)
{
    transport.respond("POST", kOnline, kTwoOnline);
    open();
    struct Case {
        const char* reply;
        std::vector<std::string> rows;
        std::string tip;
    };
    // The cases build on each other: the first three leave the rows of open() in place, the fourth
    // replaces them, and the fifth empties the list, which brings up the empty-content view
    // checked after the loop.
    const Case cases[] = {
        { R"({"data":{"9003":{"3":"New"}}})", { "9002", "9001" }, kit::localized("connect_loaded_err") },
        { R"({"retcode":1,"data":{"9003":{"3":"New"}}})", { "9002", "9001" }, kit::localized("connect_loaded_err") },
        { R"({"retcode":0,"data":[]})", { "9002", "9001" }, "" },
        { R"({"retcode":0,"data":{"9003":{"3":"New"}}})", { "9003" }, "" },
        { R"({"retcode":0,"data":{}})", {}, "" },
    };
    for (const auto& test : cases) {
        // Clears the tip a failed reload may have left, so that each case sees just its own.
        screen->closeWaitingAlertView();
        transport.respond("POST", kOnline, test.reply);
        screen->reloadTableViewDataSource();
        settle();
        EXPECT_EQ(rowUids(), test.rows) << test.reply;
        EXPECT_EQ(tip(), test.tip) << test.reply;
    }
    EXPECT_FALSE(screen->noContentView()->isHidden());
}

TEST_F(ChatOnlineTest, theListReloadsEvery300SecondsAndRowsOpenChatOrProfile)
{
    transport.respond("POST", kOnline, kTwoOnline);
    open();
    // open() has already moved the clock by 0.5: 299 more make 299.5, short of the 300, and one
    // more second makes 300.5.
    kit::RunLoop::main().advance(299);
    EXPECT_EQ(transport.requestsTo(kOnline).size(), 1u);
    kit::RunLoop::main().advance(1);
    settle();
    EXPECT_EQ(transport.requestsTo(kOnline).size(), 2u);

    screen->tableView()->userSelectRowAtIndexPath({ 0, 0 });
    settle();
    auto chat = std::dynamic_pointer_cast<ChatViewController>(navigation->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->peerUid(), 9002u);
}

TEST(OnlineUserViewTest, thePlaceIconFollowsTheDrawnNickname)
{
    kit::testing::UiPlatformReset platform;
    auto view = OnlineUserView::initWithFrame({ 0, 0, 320, 87 });
    auto member = std::make_shared<UserInfo>();
    member->nickName = "Lily";
    member->shortNote = "Likes tea";
    // 0 draws the "pc" icon, 1 the "mobile" one. The icon's left edge is 72 plus the measured
    // width of "Lily" plus 8, so it moves with the name.
    for (int from : { 0, 1 }) {
        member->from = from;
        view->setUser(member);
        kit::ui::DrawingContext context(view->bounds());
        view->draw(context);
        auto nameWidth = kit::ui::TextMeasurer::sizeOfText("Lily", kit::ui::Font::boldSystemFont(16)).width;
        bool found = false;
        for (const auto& command : context.commands()) {
            const auto* image = std::get_if<kit::ui::draw::DrawImage>(&command);
            if (image && image->image && image->image->name() == (from ? "mobile" : "pc")) {
                EXPECT_EQ(image->rect, (kit::ui::Rect { 72 + nameWidth + 8, 18, 12, 12 }));
                found = true;
            }
        }
        // Without this the loop could pass with no icon drawn at all, as its check runs only on a
        // match.
        EXPECT_TRUE(found) << from;
    }
}

} // namespace
} // namespace zelmora::testing
