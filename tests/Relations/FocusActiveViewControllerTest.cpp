#include "Relations/FocusActiveViewController.h"

#include "Connect/ServiceHosts.h"
#include "Custom/LoadMoreCell.h"
#include "Relations/FocusInfo.h"
#include "Relations/FocusInfoCell.h"
#include "Relations/FocusInfoView.h"
#include "Relations/FocusViewController.h"
#include "tests/Relations/RelationTestSupport.h"

#include "kit/foundation/Format.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"

#include <map>

namespace zelmora::testing {
namespace {

using kit::testing::FakeReply;

std::string activity(uint32_t uid, const char* type, const char* more = "")
{
    return kit::format(R"({"uid":%d,"nick":"M%d","sex":"f","avatar":"","ctime":"2026-03-04 09:08:07","type":"%@"%@})",
        uid, uid, type, more);
}

std::string page(const std::vector<std::string>& items, bool next)
{
    std::string joined;
    for (const auto& item : items)
        joined += (joined.empty() ? "" : ",") + item;
    return kit::format(R"({"retcode":1,"next_flag":%d,"dynamic":[%@]})", next ? 1 : 0, joined);
}

// `count` sign-in activities of members numbered from `first`.
std::string signIns(uint32_t first, int count, bool next)
{
    std::vector<std::string> items;
    for (int index = 0; index < count; ++index)
        items.push_back(activity(first + uint32_t(index), "905", R"(,"last_login":"signed in")"));
    return page(items, next);
}

int activePageAsked(const kit::testing::FakeRequest& request)
{
    auto query = request.query.value_or("");
    auto at = query.find("&p=");
    return at == std::string::npos ? 0 : std::atoi(query.c_str() + at + 3);
}

class FocusActiveViewControllerTest : public RelationScreensTest {
protected:
    FocusActiveViewControllerTest()
    {
        fake.respondWith([this](const kit::testing::FakeRequest& request) {
            if (request.path == "/msg/send.php")
                return permission;
            auto query = request.query.value_or("");
            if (query.find("action=attentionNew") == std::string::npos)
                return FakeReply::json(R"({"retcode":1,"countnum":0})"); // The followed list.
            auto scripted = pages.find(activePageAsked(request));
            return scripted == pages.end() ? FakeReply::json(R"({"retcode":1,"next_flag":0,"dynamic":[]})")
                                           : scripted->second;
        });
    }

    void open()
    {
        screen = FocusActiveViewController::create();
        show(screen);
        screen->changeToListMode(); // The feed in front.
        screen->tableView()->layoutIfNeeded();
    }

    std::vector<kit::testing::FakeRequest> feedRequests() const
    {
        std::vector<kit::testing::FakeRequest> feed;
        for (const auto& request : fake.requestsTo("/app.php")) {
            if (request.query.value_or("").find("action=attentionNew") != std::string::npos)
                feed.push_back(request);
        }
        return feed;
    }

    void loadMore()
    {
        auto table = screen->tableView();
        table->layoutIfNeeded();
        table->setContentOffset({ 0, std::max(0.0, table->contentSize().height - table->bounds().height()) });
        table->layoutIfNeeded();
        screen->loadMoreTableViewDataSource();
        run();
    }

    std::vector<uint32_t> listed() { return listedUids(screen->tableView()); }

    // The table of followed members laid over the feed, while it shows.
    std::vector<std::shared_ptr<kit::ui::View>> followedLists() const
    {
        return kit::testing::UiDriver(screen->view()).findAll([](const kit::ui::View& view) {
            auto table = dynamic_cast<const kit::ui::TableView*>(&view);
            return table && std::dynamic_pointer_cast<FocusViewController>(table->dataSource());
        });
    }

    bool endsInLoadMoreRow() { return RelationScreensTest::endsInLoadMoreRow(screen->tableView()); }

    std::string barTitle() const { return screen->navigationItem()->rightBarButtonItem()->title(); }

    std::map<int, FakeReply> pages;
    FakeReply permission = FakeReply::json(R"({"retcode":0})");
    std::shared_ptr<FocusActiveViewController> screen;
};

TEST_F(FocusActiveViewControllerTest, opensOnTheFollowedListWithTheFeedAskedForBehindAndFlips)
{
    pages[1] = FakeReply::json(signIns(1, 2, false));
    screen = FocusActiveViewController::create();
    show(screen);
    ASSERT_EQ(feedRequests().size(), 1u);
    const auto request = feedRequests().front();
    EXPECT_EQ(request.url.rfind(ServiceHosts::shared().apiHost2 + "/app.php?", 0), 0u) << request.url;
    EXPECT_EQ(fake.requestsTo("/app.php").size(), 2u) << "the list asked for its members too";
    EXPECT_EQ(kit::url::unescape(request.query.value_or("")).value_or(""),
        "action=attentionNew&fun=dynamicinfo&uid=4242&code=9&token=t1&p=1&page_size=13&lang="
            + kit::preferredLanguages().front());
    EXPECT_EQ(screen->adTag(), 407);
    EXPECT_EQ(screen->title(), text("more_focus"));

    EXPECT_EQ(followedLists().size(), 1u) << "the followed members in front";
    EXPECT_EQ(barTitle(), text("more_focus_activity_title"));

    screen->changeToListMode();
    EXPECT_TRUE(followedLists().empty());
    EXPECT_EQ(barTitle(), text("more_focus_List_title"));
    EXPECT_EQ(listed(), (std::vector<uint32_t> { 1, 2 })) << "the feed loaded behind the list";
    screen->changeToListMode();
    EXPECT_EQ(followedLists().size(), 1u) << "laid in once";
    EXPECT_EQ(barTitle(), text("more_focus_activity_title"));
}

TEST_F(FocusActiveViewControllerTest, aRefusedOrFailedLaterPageIsAskedForAgain)
{
    pages[1] = FakeReply::json(signIns(1, 13, true));
    pages[2] = FakeReply::json(signIns(14, 13, true));
    pages[3] = FakeReply::json(R"({"retcode":0})");
    open();
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 14) << "with the load-more row";
    loadMore();
    ASSERT_EQ(listed().size(), 26u);
    loadMore();
    EXPECT_EQ(activePageAsked(feedRequests().back()), 3);
    EXPECT_EQ(listed().size(), 26u);
    EXPECT_TRUE(endsInLoadMoreRow());

    pages[3] = FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet);
    loadMore();
    EXPECT_EQ(activePageAsked(feedRequests().back()), 3) << "the refused page again";
    EXPECT_FALSE(shownTip(screen.get()).empty()) << "the failure is told";
    EXPECT_EQ(placeholderText(*screen), "(hidden)") << "the items stay";
    EXPECT_EQ(listed().size(), 26u);

    advance(3);
    pages[3] = FakeReply::json(signIns(27, 2, false));
    loadMore();
    EXPECT_EQ(activePageAsked(feedRequests().back()), 3) << "the failed page again";
    EXPECT_EQ(listed().size(), 28u);
    EXPECT_FALSE(endsInLoadMoreRow());
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 28);
    size_t asked = feedRequests().size();
    loadMore();
    EXPECT_EQ(feedRequests().size(), asked) << "no further page";
}

TEST_F(FocusActiveViewControllerTest, anEmptyOrFailedFeedShowsWhy)
{
    pages[1] = FakeReply::json(page({ activity(1, "802"), activity(2, "701", R"(,"subID":39)") }, false));
    open();
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(placeholderText(*screen), text("focus_result_activity_empty"));

    pages[1] = FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet);
    screen->reloadTableViewDataSource();
    run();
    EXPECT_EQ(placeholderText(*screen), text("connect_err_list"));

    pages[1] = FakeReply::json(R"({"retcode":0})");
    screen->reloadTableViewDataSource();
    run();
    EXPECT_EQ(placeholderText(*screen), text("focus_result_activity_empty"));
}

TEST_F(FocusActiveViewControllerTest, aRefreshLetsAMemberShowAPlaceChangeAgain)
{
    auto near = R"(,"intro":{"dis":300,"dis_desc":"near"})";
    pages[1] = FakeReply::json(page({ activity(5, "906", near), activity(5, "906", near) }, true));
    pages[2] = FakeReply::json(page({ activity(5, "906", near), activity(6, "906", near) }, false));
    open();
    loadMore();
    EXPECT_EQ(listed(), (std::vector<uint32_t> { 5, 6 }));
    screen->reloadTableViewDataSource();
    run();
    EXPECT_EQ(listed(), (std::vector<uint32_t> { 5 }));
}

TEST_F(FocusActiveViewControllerTest, rowHeightsAndWhatARowOpens)
{
    std::string longText(300, 'w');
    for (size_t at = 5; at < longText.size(); at += 6)
        longText[at] = ' ';
    pages[1] = FakeReply::json(
        page({ activity(10, "503", R"(,"photourl":[])"), activity(11, "504"), activity(12, "110", R"(,"intro":{})"),
                 activity(13, "701", R"(,"subID":40)"), activity(14, "902"), activity(15, "801"),
                 activity(16, "905", R"(,"last_login":"")"),
                 activity(17, "905", (R"(,"last_login":")" + longText + "\"").c_str()) },
            false));
    open();
    struct Case {
        double height;
        bool opensProfile;
    };
    const Case cases[] = { { 145, false }, { 139, true }, { 78, true }, { 110, false }, { 134, false }, { 73, false },
        { 50, false } };
    auto& table = *screen->tableView();
    ASSERT_EQ(listed(), (std::vector<uint32_t> { 10, 11, 12, 13, 14, 15, 16, 17 }));
    for (int row = 0; row < 7; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(screen->heightForRowAtIndexPath(table, { 0, row }), cases[row].height);
        size_t before = opened.size();
        screen->didSelectRowAtIndexPath(table, { 0, row });
        run();
        EXPECT_EQ(opened.size() - before, cases[row].opensProfile ? 1u : 0u);
        if (cases[row].opensProfile) {
            EXPECT_EQ(opened.back()->request.member->uid, uint32_t(10 + row));
            EXPECT_EQ(opened.back()->request.comeFrom, 407u);
            navigation->popViewControllerAnimated(false);
            run();
        }
    }
    EXPECT_GT(screen->heightForRowAtIndexPath(table, { 0, 7 }), 50 + 3 * 16) << "a long state text wraps";

    ASSERT_TRUE(driver.scrollToRow(screen->tableView(), { 0, 3 }));
    auto cell = std::dynamic_pointer_cast<FocusInfoCell>(table.cellForRowAtIndexPath({ 0, 3 }));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(driver.tap(cell->focusInfoView()->avatarBtn()));
    run();
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back()->request.member->uid, 13u) << "any row's avatar opens the profile";
}

TEST_F(FocusActiveViewControllerTest, aBirthdayButtonAsksForTheMailAndOpensTheComposeScreen)
{
    pages[1] = FakeReply::json(page({ activity(77, "801", R"(,"day":"0")") }, false));
    open();
    auto cell = std::dynamic_pointer_cast<FocusInfoCell>(screen->tableView()->cellForRowAtIndexPath({ 0, 0 }));
    ASSERT_TRUE(cell);
    auto birthday = kit::testing::UiDriver(cell).find([](const kit::ui::View& view) {
        auto button = dynamic_cast<const kit::ui::Button*>(&view);
        return button && button->currentImage() && button->currentImage()->name() == "more_birthday";
    });
    ASSERT_TRUE(birthday);
    auto press = [&] {
        ASSERT_TRUE(driver.tap(birthday));
        run();
    };
    permission = FakeReply::json(R"({"retcode":2})");
    press();
    EXPECT_EQ(lastQuery("/msg/send.php"),
        "from=4242&to=77&token=t1&clientid=11&lang=" + ShareData::sharedInstance().deviceInfo()->appLang
            + "&src=0&lang=" + ShareData::sharedInstance().deviceInfo()->appLang);
    permission = FakeReply::json(R"({"retcode":0})");
    press();
    EXPECT_EQ(frame->composes, (std::vector<ComposeRequest> { { 77, 2, 407 }, { 77, 0, 407 } }));

    permission = FakeReply::json(R"({"retcode":-4,"msg":"No stamps left"})");
    press();
    EXPECT_EQ(shownTip(screen.get()), "No stamps left");
    advance(3);
    permission = FakeReply::json(R"({"retcode":-4})");
    press();
    EXPECT_EQ(shownTip(screen.get()), text("send_mail_err"));
    EXPECT_EQ(frame->composes.size(), 2u);
}

} // namespace
} // namespace zelmora::testing
