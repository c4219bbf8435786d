/*
 * Drives the paged list of past meets over a scripted network and checks both the rows shown and
 * the pages requested. A test puts a reply under "listmeet" before the step that sends the
 * request, because the reply is looked up when the request is made. open() pushes the screen and
 * lets the run loop go idle, while loadMore() and reloadTableViewDataSource() leave that to the
 * test, which calls run() or advance() afterwards. The last test needs no screen and checks how
 * single member records are parsed.
 */
#include "Square/MeetListViewController.h"

#include "Custom/UserInfoCell.h"
#include "Square/MeetReply.h"
#include "tests/Common/EmptyContentTestSupport.h"
#include "tests/Square/MeetTestSupport.h"

#include "kit/foundation/Localized.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"

namespace zelmora::testing {
namespace {

// A page of `count` members with uids from `first`.
kit::testing::FakeReply meetPage(int first, int count, bool finished)
{
    kit::Value uids = kit::Value::array();
    for (int uid = first; uid < first + count; ++uid)
        uids.push_back({ { "uid", uid }, { "3", "Member " + std::to_string(uid) }, { "2", "f" }, { "6", 27 } });
    return kit::testing::FakeReply::json(
        kit::Value({ { "retcode", 1 }, { "datafinish", finished ? 1 : 0 }, { "uids", uids } }).dump());
}

class MeetListViewControllerTest : public SquareScreenTest {
protected:
    void open()
    {
        list = MeetListViewController::create();
        push(list);
    }

    int rows() const { return list->tableView()->numberOfRowsInSection(0); }

    // A failed scroll is recorded but does not end the helper; a row without a cell then gives
    // false.
    bool rowShows(int row, const std::string& text)
    {
        EXPECT_FALSE(driver.scrollToRow(list->tableView(), { 0, row }).isError());
        auto cell = list->tableView()->cellForRowAtIndexPath({ 0, row });
        return cell && kit::testing::UiDriver(cell).findByText(text);
    }

    // The load-more row exists once the member has scrolled to the end.
    void loadMore()
    {
        // The first layout brings contentSize up to date, and the second one applies the new
        // offset before the load is asked for.
        auto table = list->tableView();
        table->layoutIfNeeded();
        // A list shorter than the table would give a negative offset, so the offset stops at 0.
        table->setContentOffset({ 0, std::max(0.0, table->contentSize().height - table->bounds().height()) });
        table->layoutIfNeeded();
        list->loadMoreTableViewDataSource();
    }
    std::vector<std::string> pagesAsked() const
    {
        // A request without a page shows up as "?", so it breaks the comparison instead of going
        // unnoticed.
        std::vector<std::string> pages;
        for (const auto& request : fake.requestsTo("/app.php"))
            pages.push_back(queryValue(request, "page").value_or("?"));
        return pages;
    }

    std::shared_ptr<MeetListViewController> list;
};

TEST_F(MeetListViewControllerTest, theLoadMoreRowFollowsOnlyWhileMorePagesExist)
{
    replies["listmeet"] = meetPage(1, 10, false);
    open();
    EXPECT_EQ(queryText(fake.requestsTo("/app.php").at(0)),
        "action=meetFindBack&uid=4242&token=t1&fun=listmeet&page=1&pagenum=10");
    EXPECT_EQ(list->title(), kit::localized("more_meet_recodefate"));
    // Ten members and the load-more row make 11; that row has index 10 and is 44 high instead of
    // 88.
    ASSERT_EQ(rows(), 11);
    EXPECT_EQ(list->tableView()->rectForRowAtIndexPath({ 0, 10 }).height(), 44);
    EXPECT_EQ(list->tableView()->rectForRowAtIndexPath({ 0, 0 }).height(), 88);

    replies["listmeet"] = meetPage(11, 3, true);
    loadMore();
    run();
    EXPECT_EQ(pagesAsked(), (std::vector<std::string> { "1", "2" }));
    EXPECT_EQ(rows(), 13) << "the last page has no load-more row";
    EXPECT_TRUE(rowShows(12, "Member 13"));
}

TEST_F(MeetListViewControllerTest, aFailedPageIsAskedAgainAndNoPageIsAskedTwiceAtOnce)
{
    replies["listmeet"] = meetPage(1, 10, false);
    open();
    loadMore();
    run();
    // The failure arrives after one second, which keeps page 3 pending while loadMore() is called
    // again.
    replies["listmeet"] = kit::testing::FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet).after(1);
    loadMore();
    loadMore(); // While page 3 is on its way.
    EXPECT_EQ(fake.pendingCount(), 1u);
    advance(1);
    run();
    // Page 2 repeated the uids of page 1 and its members still count: 10 + 10 + the load-more row
    // = 21.
    EXPECT_EQ(rows(), 21) << "a failure keeps the list";
    EXPECT_FALSE(shownTip(list.get()).empty());
    replies["listmeet"] = meetPage(21, 1, true);
    loadMore();
    run();
    // The page number moves on only after a success, hence 3 appears twice: the failed request and
    // its repeat.
    EXPECT_EQ(pagesAsked(), (std::vector<std::string> { "1", "2", "3", "3" }));
}

TEST_F(MeetListViewControllerTest, aPullDownReplacesTheListAndARefusalLeavesTheNotice)
{
    replies["listmeet"] = meetPage(1, 5, true);
    open();
    replies["listmeet"] = meetPage(50, 2, true);
    list->reloadTableViewDataSource();
    run();
    EXPECT_EQ(pagesAsked().back(), "1");
    ASSERT_EQ(rows(), 2);
    EXPECT_TRUE(rowShows(0, "Member 50"));
    EXPECT_EQ(placeholderText(*list), "(hidden)");

    // Unlike a network failure, which keeps the rows, a reply with retcode 0 empties the list.
    replies["listmeet"] = kit::testing::FakeReply::json(R"({"retcode":0})");
    list->reloadTableViewDataSource();
    run();
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(placeholderText(*list), kit::localized("more_meet_empty"));
}

TEST_F(MeetListViewControllerTest, aRowOpensTheProfileAndItsButtonTheGiftOffer)
{
    replies["listmeet"] = meetPage(7, 2, true);
    open();
    ASSERT_FALSE(driver.selectRow(list->tableView(), { 0, 1 }).isError());
    run();
    ASSERT_EQ(profiles.size(), 1u);
    // The page starts at uid 7, so row 1 is member 8.
    EXPECT_EQ(profiles[0]->request.member->uid, 8u);
    EXPECT_FALSE(profiles[0]->request.comeFrom);
    navigation->popViewControllerAnimated(false);
    run();
    auto cell = std::dynamic_pointer_cast<UserInfoCell>(list->tableView()->cellForRowAtIndexPath({ 0, 0 }));
    ASSERT_TRUE(cell);
    cell->sendFate()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    run();
    EXPECT_EQ(intercepts, std::vector<uint32_t> { 7 });
}

TEST(MeetListReply, missingFieldsTakeTheirDefaults)
{
    // The uid is a string here and a number in meetPage(); the height below also comes as a
    // string.
    auto member = MeetListReply::member(kit::Value::parse(R"({"uid":"31","3":"Ann","221":"http://x/a.png"})"));
    EXPECT_EQ(member->uid, 31u);
    EXPECT_EQ(member->nickName, "Ann");
    EXPECT_EQ(member->age, 18u);
    EXPECT_EQ(member->height, 0u);
    EXPECT_EQ(member->sex, "");
    EXPECT_EQ(MeetListReply::member(kit::Value::parse(R"({"6":25,"112":"168"})"))->height, 168u);
}

} // namespace
} // namespace zelmora::testing
