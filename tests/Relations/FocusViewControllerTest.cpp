#include "Relations/FocusViewController.h"

#include "Custom/LoadMoreCell.h"
#include "Custom/UserInfoCell.h"
#include "tests/Relations/RelationTestSupport.h"

#include "kit/foundation/Format.h"
#include "kit/ui/Button.h"
#include "kit/ui/TableView.h"

#include <map>

namespace zelmora::testing {
namespace {

using kit::testing::FakeReply;

constexpr const char* kAppPath = "/app.php";

// One member in the server's numbered keys, named after its uid: 7 becomes "F7". The services text
// goes into the array as it is, so "5,999" makes two entries.
std::string followed(uint32_t uid, const char* services = "")
{
    return kit::format(R"({"1":%d,"3":"F%d","2":"f","21":28,"221":"","dis":"2.5","dir":"3","service":[%@]})", uid, uid,
        services);
}

// Page `page` of `total` members numbered from 1, `perPage` a page.
std::string focusPageOf(int page, int total, int perPage = 13)
{
    std::string members;
    // Page 2 of 20 members holds 14 to 20. A page beyond the end has an empty list but still
    // reports the total.
    for (int uid = (page - 1) * perPage + 1; uid <= std::min(total, page * perPage); ++uid)
        members += (members.empty() ? "" : ",") + followed(uint32_t(uid));
    return kit::format(R"({"retcode":1,"countnum":%d,"user_info":[%@]})", total, members);
}

int focusPageAsked(const kit::testing::FakeRequest& request)
{
    // The leading "&" and the "=" keep page_size from matching. The number starts three characters
    // further on and atoi stops at the next "&"; a query without a page gives 0.
    auto query = request.query.value_or("");
    auto at = query.find("&p=");
    return at == std::string::npos ? 0 : std::atoi(query.c_str() + at + 3);
}

class FocusViewControllerTest : public RelationScreensTest {
protected:
    FocusViewControllerTest()
    {
        // A page without a script is answered as a success with no members, not as an error.
        fake.respondWith([this](const kit::testing::FakeRequest& request) {
            auto scripted = pages.find(focusPageAsked(request));
            return scripted == pages.end() ? FakeReply::json(R"({"retcode":1,"countnum":0})") : scripted->second;
        });
    }

    void open()
    {
        // A new controller each time, so a test that opens repeatedly starts with an empty list
        // and page 1.
        screen = FocusViewController::create();
        show(screen);
        screen->tableView()->layoutIfNeeded();
    }

    // The load-more row is drawn once the member scrolls to the end.
    void scrollToEnd()
    {
        auto table = screen->tableView();
        table->layoutIfNeeded();
        // A list shorter than the table would give a negative offset, so it is held at 0. The
        // second layout builds the rows at the new position.
        table->setContentOffset({ 0, std::max(0.0, table->contentSize().height - table->bounds().height()) });
        table->layoutIfNeeded();
    }

    void loadMore()
    {
        scrollToEnd();
        // Called directly instead of through a scroll gesture; the screen itself decides whether a
        // request goes out.
        screen->loadMoreTableViewDataSource();
        run();
    }

    std::vector<uint32_t> listed() { return listedUids(screen->tableView()); }

    // The class name is needed: this overload hides the inherited one, and an unqualified call
    // would not find it.
    bool endsInLoadMoreRow() { return RelationScreensTest::endsInLoadMoreRow(screen->tableView()); }

    // Page numbers in the order of the requests, so a retry shows up as a repeated number.
    std::vector<int> pagesAsked() const
    {
        std::vector<int> asked;
        for (const auto& request : fake.requestsTo(kAppPath))
            asked.push_back(focusPageAsked(request));
        return asked;
    }

    std::map<int, FakeReply> pages;
    std::shared_ptr<FocusViewController> screen;
};

TEST_F(FocusViewControllerTest, pagesOfThirteenEndWhenAllAreListed)
{
    struct Case {
        int total;
        std::vector<bool> moreAfterEachPage;
    };
    // 26 members fill exactly two pages of 13, so the row must vanish without an empty third
    // request. One member more needs page 3.
    const Case cases[] = {
        { 26, { true, false } },
        { 27, { true, true, false } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        for (int page = 1; page <= 3; ++page)
            pages[page] = FakeReply::json(focusPageOf(page, c.total));
        // Requests of the earlier case are still recorded, so only the difference counts.
        size_t before = fake.requestsTo(kAppPath).size();
        open();
        EXPECT_EQ(lastQuery(kAppPath),
            "action=attention&uid=4242&token=t1&fun=list&p=1&page_size=13&usertype=[2,3,5,6,21,100,101,104,105,112,114,"
            "221]"
            "&ver="
                + ShareData::sharedInstance().deviceInfo()->appVer + "&clientid=11&order=1");
        // Page 1 has already come with open(), so the first round only checks.
        for (size_t page = 0; page < c.moreAfterEachPage.size(); ++page) {
            if (page > 0)
                loadMore();
            EXPECT_EQ(endsInLoadMoreRow(), c.moreAfterEachPage[page]) << "after page " << page + 1;
        }
        EXPECT_EQ(int(listed().size()), c.total);
        EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), c.total) << "no load-more row at the end";
        // With everything listed this call must send no request, although page 3 is scripted.
        loadMore();
        EXPECT_EQ(fake.requestsTo(kAppPath).size() - before, c.moreAfterEachPage.size()) << "nothing more to ask for";
    }
}

TEST_F(FocusViewControllerTest, serviceMembersGoToTheTopAcrossPagesAndOneLoadRunsAtATime)
{
    // Member 2 carries code 999 and moves ahead of member 1.
    pages[1] = FakeReply::json(
        R"({"retcode":1,"countnum":4,"user_info":[)" + followed(1) + "," + followed(2, "999") + "]}");
    // Here 999 is one of two codes, which is enough to go first.
    pages[2] = FakeReply::json(
        R"({"retcode":1,"countnum":4,"user_info":[)" + followed(3) + "," + followed(4, "5,999") + "]}");
    open();
    EXPECT_EQ(listed(), (std::vector<uint32_t> { 2, 1 }));
    screen->loadMoreTableViewDataSource();
    screen->loadMoreTableViewDataSource(); // Still in flight.
    run();
    EXPECT_EQ(fake.requestsTo(kAppPath).size(), 2u);
    // The new member 4 goes above the earlier member 2, while member 3, without the code, is
    // appended at the end.
    EXPECT_EQ(listed(), (std::vector<uint32_t> { 4, 2, 1, 3 }));
    EXPECT_FALSE(endsInLoadMoreRow());
    ASSERT_TRUE(driver.selectRow(screen->tableView(), { 0, 0 }));
    run();
    ASSERT_EQ(opened.size(), 1u);
    const auto& first = opened[0]->request.member;
    EXPECT_EQ(first->uid, 4u);
    EXPECT_TRUE(first->isFriend);
    EXPECT_EQ(first->direction, "3");
    // The distance arrives as the string "2.5" and is stored as a number.
    EXPECT_FLOAT_EQ(first->distance, 2.5f);
}

TEST_F(FocusViewControllerTest, aFailedOrRefusedLaterPageStepsBackAndEndsTheHeader)
{
    // 40 members leave more to load after page 2, so the load-more row has to stay in each step.
    pages[1] = FakeReply::json(focusPageOf(1, 40));
    pages[2] = FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet);
    open();
    loadMore();
    EXPECT_FALSE(screen->reloading());
    EXPECT_FALSE(shownTip(screen.get()).empty());
    EXPECT_EQ(listed().size(), 13u);
    // The row must survive the failure, or the member could not try again.
    EXPECT_TRUE(endsInLoadMoreRow());

    // Lets time pass so that the tip of the failed load is not taken for one of the refusal.
    advance(2);
    pages[2] = FakeReply::json(R"({"retcode":0})");
    loadMore();
    EXPECT_EQ(shownTip(screen.get()), "") << "a refusal is silent";

    pages[2] = FakeReply::json(focusPageOf(2, 40));
    loadMore();
    // Without the step back the retries would have asked for pages 3 and 4 and left a gap in the
    // list.
    EXPECT_EQ(pagesAsked(), (std::vector<int> { 1, 2, 2, 2 })) << "each time page 2 again";
    EXPECT_EQ(listed().size(), 26u);
}

TEST_F(FocusViewControllerTest, aRefreshStartsAgainAndAnEmptyAnswerShowsThePlaceholder)
{
    pages[1] = FakeReply::json(focusPageOf(1, 20));
    pages[2] = FakeReply::json(focusPageOf(2, 20));
    open();
    loadMore();
    ASSERT_EQ(listed().size(), 20u);

    // The refusal now replaces page 1, so the 20 listed members must go even though no new ones
    // arrive.
    pages[1] = FakeReply::json(R"({"retcode":0})");
    screen->reloadTableViewDataSource();
    run();
    EXPECT_EQ(pagesAsked().back(), 1);
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(placeholderText(*screen), text("focus_result_empty"));
    // A refused answer shows only the placeholder; the successful answer with a count of 0 below
    // also brings a tip.
    EXPECT_EQ(shownTip(screen.get()), "");

    pages[1] = FakeReply::json(R"({"retcode":1,"countnum":0})");
    screen->reloadTableViewDataSource();
    run();
    EXPECT_EQ(shownTip(screen.get()), text("focus_result_null"));
}

TEST_F(FocusViewControllerTest, comingBackFromAProfileDropsTheUnfollowedAndMarksTheGreeted)
{
    pages[1] = FakeReply::json(focusPageOf(1, 3));
    open();
    screen->tableView()->layoutIfNeeded();
    screen->didSelectRowAtIndexPath(*screen->tableView(), { 0, 1 });
    run();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->request.member->uid, 2u);
    EXPECT_EQ(opened[0]->request.comeFrom, 401u);

    // The change is made on the member object passed to the profile, which is how the list learns
    // of it on return.
    opened[0]->request.member->hasSendFate = true; // Greeted on the profile page.
    navigation->popViewControllerAnimated(false);
    run();
    // Fetched after the return, so the check sees the row as it is now.
    auto cell = std::dynamic_pointer_cast<UserInfoCell>(screen->tableView()->cellForRowAtIndexPath({ 0, 1 }));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->sendFate()->isEnabled());

    screen->didSelectRowAtIndexPath(*screen->tableView(), { 0, 1 });
    run();
    // opened still holds the first profile, so the one just pushed is the last entry.
    opened.back()->request.member->isFriend = false; // Unfollowed there.
    navigation->popViewControllerAnimated(false);
    run();
    EXPECT_EQ(listed(), (std::vector<uint32_t> { 1, 3 }));
}

TEST_F(FocusViewControllerTest, theMailButtonOpensTheConversationOrAsksForTheSignIn)
{
    pages[1] = FakeReply::json(focusPageOf(1, 2));
    open();
    screen->tableView()->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<UserInfoCell>(screen->tableView()->cellForRowAtIndexPath({ 0, 1 }));
    ASSERT_TRUE(cell);
    // Fires the button's action directly, without depending on where it lies on screen.
    cell->sendFate()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    run();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->request.screen, "FocusMailReadController");
    EXPECT_EQ(opened[0]->request.member->uid, 2u);
    EXPECT_TRUE(opened[0]->hidesBottomBarWhenPushed());

    // Signs the member out; the same button must now ask for the sign-in instead of opening a
    // screen.
    ShareData::sharedInstance().setCurUserInfo(nullptr);
    cell->sendFate()->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    // Exactly one entry also shows that the first tap, made while signed in, asked for no login.
    EXPECT_EQ(frame->logins, (std::vector<unsigned> { 401 }));
}

TEST_F(FocusViewControllerTest, laidInsideAnotherPageItPushesOnThatPagesNavigation)
{
    pages[1] = FakeReply::json(focusPageOf(1, 1));
    auto host = kit::ui::ViewController::create();
    show(host);
    screen = FocusViewController::create();
    // The list is only a subview of the host and is not on the navigation itself, so it has to be
    // told where to push before a row is selected.
    screen->setNavagationContainer(navigation);
    host->view()->addSubview(screen->view());
    run();
    screen->didSelectRowAtIndexPath(*screen->tableView(), { 0, 0 });
    run();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(navigation->topViewController(), opened[0]);
}

} // namespace
} // namespace zelmora::testing
