/*
 * Tests the member's lists of received and sent gifts: loading by segment, paging, the texts of
 * empty and failed lists, and the actions on a row. A list is reached through the table on screen,
 * whose data source is its controller, and actions are called on that controller directly.
 * Requests are counted or read back from the scripted network, while member pages that would open
 * are recorded by the fixture. Replies are scripted before the action that asks for them, and the
 * run loop is drained before results are read.
 */
#include "Common/EmptyContentView.h"
#include "Gift/GiftRecordCell.h"
#include "Gift/MyGiftViewController.h"
#include "Gift/PersonGiftListViewController.h"
#include "Gift/UserGiftInfo.h"
#include "Handoff/GiftIntercept.h"
#include "tests/Gift/GiftTestSupport.h"

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

#include <gtest/gtest.h>

namespace zelmora::testing {

namespace {

// Row n = first + i gets uid 20000 + n and fromid 30000 + n, so a test can tell which of the two
// an action used; page(10, 3, 1) holds uids 20010 to 20012. The trailing "junk" is an element the
// list has to skip. `count` must be at least 1, since the comma before "junk" would otherwise
// break the JSON.
std::string page(int first, int count, int datafinish)
{
    std::string data;
    for (int i = 0; i < count; ++i) {
        int n = first + i;
        data += std::string(i ? "," : "") + R"({"uid":)" + std::to_string(20000 + n) + R"(,"fromid":)"
            + std::to_string(30000 + n) + R"(,"toid":4242,"3":"m)" + std::to_string(n)
            + R"(","picurl":"http://127.0.0.1/gifts/)" + std::to_string(n) + R"(.png","senddate":"0"})";
    }
    return R"({"retcode":1,"datafinish":)" + std::to_string(datafinish) + R"(,"data":[)" + data + R"(,"junk"]})";
}

} // namespace

class MyGiftsTest : public GiftTest {
protected:
    MyGiftsTest()
    {
        // Records the request and returns an empty screen, so the caller still has something to
        // push. A missing entrance code or member is stored as 0. The base fixture resets the
        // registry afterwards, which drops this capture of `this`.
        ScreenRegistry::shared().registerScreen("UserInfoViewController", [this](const ScreenRequest& request) {
            opened.push_back({ request.comeFrom.value_or(0), request.member ? request.member->uid : 0 });
            return ATViewController::create();
        });
    }
    // gotoIndex has to be in the request before the screen is made, as it decides which list loads
    // first.
    std::shared_ptr<MyGiftViewController> open(unsigned gotoIndex)
    {
        ScreenRequest request("MyGiftViewController");
        request.gotoIndex = gotoIndex;
        auto gifts = std::dynamic_pointer_cast<MyGiftViewController>(ScreenRegistry::shared().makeScreen(request));
        navigation->pushViewController(gifts, false);
        run();
        return gifts;
    }
    // The list the member sees under the segments.
    static std::shared_ptr<PersonGiftListViewController> shownList(const std::shared_ptr<MyGiftViewController>& gifts)
    {
        auto table = shownOn<kit::ui::TableView>(gifts);
        return table ? std::dynamic_pointer_cast<PersonGiftListViewController>(table->dataSource()) : nullptr;
    }
    size_t listRequests(const char* fun) const
    {
        size_t count = 0;
        // Adds one for each match. The closing "&" keeps a longer `fun` with the same beginning
        // from being counted.
        for (const auto& request : fake.requestsTo("/app.php"))
            count += request.query.value_or("").find(std::string("fun=") + fun + "&") != std::string::npos;
        return count;
    }

    // Whether the list shows `message` to the member (on its empty-list placeholder).
    static bool shownText(const std::shared_ptr<PersonGiftListViewController>& list, const std::string& message)
    {
        return kit::testing::UiDriver(list->view()).findByText(message) != nullptr;
    }

    std::vector<std::pair<uint32_t, uint32_t>> opened; // Entrance code and member.
};

TEST_F(MyGiftsTest, theSegmentToOpenLoadsItsListOnceAndSwitchingBackKeepsIt)
{
    // These are entrance indices, not segment positions: 1 opens the sent list and 2 the received
    // one, and 0 below opens the received list as well. In the segments, received is 0 and sent is
    // 1.
    const std::pair<unsigned, const char*> cases[] = { { 1, "listsendgift" }, { 2, "listreceivegift" } };
    for (const auto& [gotoIndex, fun] : cases) {
        SCOPED_TRACE(gotoIndex);
        fake.clear();
        fake.respond("GET", "/app.php", page(0, 2, 1));
        open(gotoIndex);
        EXPECT_EQ(listRequests(fun), 1u);
        // One request in all, so the list that isn't shown is not loaded ahead.
        EXPECT_EQ(fake.requestsTo("/app.php").size(), 1u);
        navigation->popToRootViewControllerAnimated(false);
    }
    fake.clear();
    fake.respond("GET", "/app.php", page(0, 2, 1));
    auto gifts = open(0);
    EXPECT_EQ(listRequests("listreceivegift"), 1u);
    gifts->mySegmentedValueChanged(1);
    run();
    // Back and forth with no run in between: lists already loaded must not ask again.
    gifts->mySegmentedValueChanged(0);
    gifts->mySegmentedValueChanged(1);
    run();
    EXPECT_EQ(listRequests("listreceivegift"), 1u);
    EXPECT_EQ(listRequests("listsendgift"), 1u);
    gifts->mySegmentedValueChanged(0);
    run();
    EXPECT_EQ(shownOn<kit::ui::TableView>(gifts)->numberOfRowsInSection(0), 2);
}

TEST_F(MyGiftsTest, pagesFollowTheServiceAndAFailedPageIsAskedAgain)
{
    fake.respond("GET", "/app.php", page(0, 10, 0));
    auto list = shownList(open(0));
    // The element that is no dictionary is skipped; the eleventh row loads more.
    ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 11);
    EXPECT_EQ(list->heightForRowAtIndexPath(*list->tableView(), { 0, 10 }), 44);
    list->cellForRowAtIndexPath(*list->tableView(), { 0, 10 }); // The load-more row, as it scrolls in.

    // A page that fails must not move the page count on. The next request still asks for page 2;
    // had the failure counted, it would ask for page 3.
    fake.respond("GET", "/app.php", R"({"retcode":0})");
    list->loadMoreTableViewDataSource();
    run();
    fake.respond("GET", "/app.php", page(10, 3, 1));
    list->loadMoreTableViewDataSource();
    run();
    EXPECT_NE(lastQuery("listreceivegift").find("page=2&pagenum=10"), std::string::npos);
    // 10 rows from the first page and 3 from the second.
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 13); // No load-more row after the last page.
}

TEST_F(MyGiftsTest, emptyAndFailedListsSayWhy)
{
    fake.respond("GET", "/app.php", R"({"retcode":1,"datafinish":1,"data":[]})");
    auto list = shownList(open(0));
    EXPECT_TRUE(shownText(list, text("more_gift_receive_empty")));
    // A failure of the connection itself, without any reply, must replace the empty-list text with
    // the connection error.
    fake.respond("GET", "/app.php", kit::testing::FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet));
    list->reloadTableViewDataSource();
    run();
    EXPECT_TRUE(shownText(list, text("connect_err_list")));
}

TEST_F(MyGiftsTest, aRowOpensTheGiverAndItsAvatarTheMemberItNames)
{
    fake.respond("GET", "/app.php", page(0, 1, 1));
    auto list = shownList(open(0));
    auto cell = std::dynamic_pointer_cast<GiftRecordCell>(list->tableView()->cellForRowAtIndexPath({ 0, 0 }));
    ASSERT_TRUE(cell);
    list->avatarBtnDown(*cell->avatarButton());
    list->didSelectRowAtIndexPath(*list->tableView(), { 0, 0 });
    ASSERT_EQ(opened.size(), 2u);
    // The avatar was pressed first and leads to the row's uid; the row itself leads to its fromid.
    // The entrance codes differ as well.
    EXPECT_EQ(opened[0], std::make_pair(410u, 20000u));
    EXPECT_EQ(opened[1], std::make_pair(10000u, 30000u));
}

TEST_F(MyGiftsTest, aReceivedGiftIsAnsweredWithAGiftOrAMail)
{
    fake.respond("GET", "/app.php", page(0, 1, 1));
    auto gifts = open(0);
    auto list = shownList(gifts);
    auto cell = std::dynamic_pointer_cast<GiftRecordCell>(list->tableView()->cellForRowAtIndexPath({ 0, 0 }));
    ASSERT_TRUE(cell);
    // The delay holds the reply back while the run loop is drained, so the intercept is examined
    // with its own request still open.
    fake.respond("GET", "/app.php", kit::testing::FakeReply::json("{}").after(10));
    list->sendGift(*cell->sendGiftButton());
    run();
    ASSERT_TRUE(gifts->giftInterceptViewController());
    // The answer goes to the row's fromid, 30000, and not to its uid, 20000.
    EXPECT_EQ(std::dynamic_pointer_cast<GiftIntercept>(gifts->giftInterceptViewController())->sendUid(), 30000u);

    // With a refusal, the service's own message is shown as the tip.
    fake.respond("GET", "/msg/send.php", R"({"retcode":-3,"msg":"No stamps left"})");
    list->sendMail(*cell->sendMailButton());
    run();
    EXPECT_NE(fake.requestsTo("/msg/send.php").back().query.value_or("").find("from=4242&to=30000&"),
        std::string::npos);
    EXPECT_EQ(shownTip(list.get()), "No stamps left");
    // Retcode 2 opens the composer. A single entry after both mails means that the refused one
    // opened none.
    fake.respond("GET", "/msg/send.php", R"({"retcode":2})");
    list->sendMail(*cell->sendMailButton());
    run();
    EXPECT_EQ(appDelegate->composes.size(), 1u);

    // With nobody signed in no mail request may leave, so the count stays at the two sent before.
    ShareData::sharedInstance().setCurUserInfo(nullptr);
    list->sendMail(*cell->sendMailButton());
    run();
    EXPECT_EQ(fake.requestsTo("/msg/send.php").size(), 2u);
}

TEST_F(MyGiftsTest, aMemoryWarningDropsThePicturesUntilTheRowsShowAgain)
{
    fake.respond("GET", "/app.php", page(0, 2, 1));
    auto list = shownList(open(0));
    // Whether each row's gift picture plays, as the member sees the list.
    auto playing = [&list] {
        std::vector<bool> rows;
        for (int row = 0; row < 2; ++row) {
            auto cell = list->tableView()->cellForRowAtIndexPath({ 0, row });
            rows.push_back(playsPicture(cell));
        }
        return rows;
    };
    // The inner parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(playing(), (std::vector<bool> { true, true }));
    list->didReceiveMemoryWarning();
    // Read before the run loop turns, because the reload would already hide that the pictures were
    // dropped.
    EXPECT_EQ(playing(), (std::vector<bool> { false, false }));
    run(); // The rows on screen load them again.
    EXPECT_EQ(playing(), (std::vector<bool> { true, true }));
    // A record without any keys still yields a gift, with "name" as its name.
    EXPECT_EQ(UserGiftInfo::initWithMyGiftDictionary(kit::Value::object())->gift->name, "name");
}

} // namespace zelmora::testing
