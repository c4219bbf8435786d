/*
 * Drives the tag search screen against a scripted service and checks both what it asks for and
 * what it shows. `page` builds a reply, the `fake` from the base fixture serves it, and `open`
 * creates and shows the screen, which sends its first search. The helpers then read the recorded
 * queries and the listed members back. Replies, stored conditions and user data have to be in
 * place before `open`, because the first query is built from them.
 */
#include "tests/Search/SearchTestSupport.h"

#include "Common/EmptyContentView.h"
#include "Common/ZelmoraLocalData.h"
#include "Custom/UserInfoCell.h"
#include "Custom/UserInfoView.h"
#include "Search/ImpressSearchViewController.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Format.h"
#include "kit/net/UrlEscaping.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TableView.h"

namespace zelmora::testing {

namespace {

// A page of `count` members from uid `first`, and where the next page starts.
std::string page(int first, int count, int next)
{
    // A comma goes before each member except the first, so `page(1, 2, 2)` lists uids 1 and 2 and
    // reports 2 as the next position. A count of 0 gives an empty list.
    std::string list;
    for (int uid = first; uid < first + count; ++uid) {
        list += (uid > first ? "," : "")
            + kit::format(
                R"({"uid":%d,"3":"Carrier %d","2":"f","5":"0315","6":"1995","112":165,"221":"","dyyx":["3","7"]})", uid,
                uid);
    }
    return kit::format(R"({"retcode":1,"num":%d,"p":%d,"list":[%@]})", count, next, list);
}

} // namespace

class ImpressSearchViewControllerTest : public SearchScreensTest {
protected:
    // The default work location comes from this setting, which outlives the fixture, so it is
    // removed to keep it out of later tests.
    ~ImpressSearchViewControllerTest() override { kit::UserDefaults::standard().removeObjectForKey("Location"); }

    // The tag and language are set before `show`, since the first query carries them. A second
    // call replaces `list` with a new screen. A failed `ASSERT_TRUE` leaves only this helper, not
    // the calling test.
    void open()
    {
        list = std::dynamic_pointer_cast<ImpressSearchViewController>(
            ScreenRegistry::shared().makeScreen(ScreenRequest("ImpressSearchViewController")));
        ASSERT_TRUE(list);
        list->setStrLanguage("en");
        list->setImpressId(7);
        list->setTitleStr("Witty");
        list->setImpressAry(kit::Value::parse(R"([{"id":3,"desc":"Calm"},{"id":7,"desc":"Witty"}])"));
        show(list);
    }
    std::vector<std::string> queries() const
    {
        std::vector<std::string> found;
        for (const auto& request : fake.requestsTo("/app.php"))
            found.push_back(request.query.value_or(""));
        return found;
    }
    std::string conditionSent() const
    {
        // Reads the latest query, so at least one request must have been sent. The 11 is the
        // length of "&condition=", and the value runs up to "&count=". An undecodable value yields
        // a text that no expectation matches.
        const auto query = queries().back();
        const auto start = query.find("&condition=") + 11;
        return kit::url::unescape(query.substr(start, query.find("&count=") - start)).value_or("<bad escape>");
    }
    std::vector<uint32_t> listed() const
    {
        std::vector<uint32_t> uids;
        for (const auto& member : list->entries())
            uids.push_back(member->uid);
        return uids;
    }
    // Written under the current user's storage path, so the user must be set first. The screen
    // reads it when it builds a query, so call this before `open`.
    static void storeConditionSet(const kit::Value& set)
    {
        kit::Value root = { { "search_type", 0 }, { "search_condition", set } };
        ASSERT_FALSE(
            kit::Archive::write(ZelmoraLocalData::getCurrentUserStoreagePath("searchCondition.dat"), root).isError());
    }

    std::shared_ptr<ImpressSearchViewController> list;
};

TEST_F(ImpressSearchViewControllerTest, asksForTheTagsFirstPageUnderItsTitleWithoutTheSearchTabsBar)
{
    fake.respond("GET", "/app.php", page(1, 2, 2));
    open();
    const auto sent = queries();
    ASSERT_EQ(sent.size(), 1u) << "the search tab's own first search is not sent";
    // The query is compared only up to the condition, whose content has a test of its own below.
    // The first page is asked for as position 0.
    EXPECT_EQ(sent[0].substr(0, sent[0].find("&condition=")),
        "action=impress&fun=list&lang=en&uid=4242&token=t1&impid=7&p=0");
    EXPECT_NE(sent[0].find("&count=13"), std::string::npos);
    EXPECT_EQ(list->navigationItem()->title(), "Witty");
    EXPECT_FALSE(list->navigationItem()->titleView());
    EXPECT_FALSE(list->navigationItem()->rightBarButtonItem());
    EXPECT_FALSE(list->tableView()->tableHeaderView());
    EXPECT_EQ(list->adTag(), ATViewController::kDefaultAdTag);

    ASSERT_EQ(listed(), (std::vector<uint32_t> { 1, 2 }));
    // Only the sign is checked, because the exact age changes with the current date.
    EXPECT_EQ(list->entries()[0]->age > 0, true) << "the age comes from the birth date";
    auto cell = std::dynamic_pointer_cast<UserInfoCell>(list->tableView()->cellForRowAtIndexPath({ 0, 1 }));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->type(), 8);
    kit::testing::UiDriver row(cell);
    // The reply gives each member the tag ids 3 and 7, which the array set in `open` names "Calm"
    // and "Witty".
    EXPECT_TRUE(row.findByText("Calm") && row.findByText("Witty")) << "rows name the members' tags";
    // The button carries its row's index: row 1 is the second member, uid 2.
    EXPECT_EQ(cell->sendFate()->tag(), 1);
}

TEST_F(ImpressSearchViewControllerTest, theConditionComesFromStoredConditionsWishesOrTheDefault)
{
    // Signed in with wishes: unquoted, "0" for what is missing.
    kit::Value wishes = { { "127", "20" }, { "128", "30" }, { "129", "160" }, { "132", "1" }, { "136", "11" } };
    me->infoDic = wishes;
    fake.respond("GET", "/app.php", page(1, 1, 1));
    open();
    // The wishes hold no maximum height, hence the 0. "127" gives `min_age`, "128" `max_age`,
    // "129" `min_height`, "132" `marriage` and "136" `work_location`.
    EXPECT_EQ(conditionSent(),
        R"({"min_age":20,"max_age":30,"min_height":160,"max_height":0,"marriage":1,"work_location":11})");

    // Stored conditions win; codes the list does not use are left out; values quoted and escaped.
    storeConditionSet({ { "128", "35" }, { "140", "3" }, { "127", "2\"5" } });
    open();
    // The wishes are still set, so this shows that the stored set takes precedence. Its order is
    // kept too: "128" was stored first, so `max_age` leads.
    EXPECT_EQ(conditionSent(), R"({"max_age":"35","min_age":"2\"5"})");
}

TEST_F(ImpressSearchViewControllerTest, aSignedOutMemberSearchesByTheDefaultForTheSex)
{
    me->sex = "f";
    ShareData::sharedInstance().setCurUserInfo(me);
    ShareData::sharedInstance().deviceInfo()->token = "t1";
    me->uid = 0;
    fake.respond("GET", "/app.php", page(1, 1, 1));
    open();
    EXPECT_EQ(conditionSent(), R"({"work_location":11,"min_age":22,"max_age":35})");

    kit::UserDefaults::standard().removeObjectForKey("Location");
    open();
    // Only the work location depends on the stored setting. Without it the value falls to 0, while
    // the ages stay at 22 to 35.
    EXPECT_EQ(conditionSent(), R"({"work_location":0,"min_age":22,"max_age":35})");
}

TEST_F(ImpressSearchViewControllerTest, pagesFollowTheServicesPositionUntilNoneFollowAndARefreshStartsAgain)
{
    // Tells the first request from the later refresh, as both ask for position 0 but must get
    // different members.
    int served = 0;
    fake.respondWith([&served](const kit::testing::FakeRequest& request) {
        const auto query = request.query.value_or("");
        ++served;
        // The ampersands on both sides make the position match as a whole number.
        if (query.find("&p=0&") != std::string::npos)
            return kit::testing::FakeReply::json(served == 1 ? page(1, 13, 13) : page(100, 2, 2));
        if (query.find("&p=13&") != std::string::npos)
            return kit::testing::FakeReply::json(page(14, 13, 26));
        // This reply has no "p", so no further page follows it.
        return kit::testing::FakeReply::json(R"({"retcode":1,"num":0,"list":[]})");
    });
    open();
    ASSERT_TRUE(endsInLoadMore(*list->tableView()));
    // Members fill rows 0 to 12, so row 13 is the row after them that loads more.
    list->tableView()->scrollToRowAtIndexPath({ 0, 13 }, kit::ui::TableViewScrollPosition::Bottom, false);
    run();
    list->loadMoreTableViewDataSource();
    run();
    EXPECT_EQ(listed().size(), 26u);

    list->tableView()->scrollToRowAtIndexPath({ 0, 26 }, kit::ui::TableViewScrollPosition::Bottom, false);
    run();
    list->loadMoreTableViewDataSource();
    run();
    EXPECT_NE(queries().back().find("&p=26&"), std::string::npos);
    EXPECT_EQ(listed().size(), 26u) << "both pages stay";
    EXPECT_FALSE(endsInLoadMore(*list->tableView()));

    list->reloadTableViewDataSource();
    run();
    EXPECT_EQ(listed(), (std::vector<uint32_t> { 100, 101 })) << "the refresh replaces the list";
    // The refreshed reply names a next position again, so the row that loads more returns.
    EXPECT_TRUE(endsInLoadMore(*list->tableView()));
}

TEST_F(ImpressSearchViewControllerTest, anEmptyListIsToldTwiceAndAFailureKeepsTheMembers)
{
    fake.respond("GET", "/app.php", R"({"retcode":1,"num":0,"list":[]})");
    open();
    EXPECT_EQ(shownTip(list.get()), text("search_result_null"));
    EXPECT_EQ(placeholderText(*list), text("search_result_null"));

    // The earlier reply is dropped before the next one is set, so each reload meets exactly one
    // scripted outcome.
    fake.clear();
    fake.respond("GET", "/app.php", page(1, 2, 2));
    list->reloadTableViewDataSource();
    run();
    fake.clear();
    fake.respond("GET", "/app.php", kit::testing::FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet));
    list->reloadTableViewDataSource();
    run();
    // The two members from the successful reload survive the failed one, and no placeholder covers
    // them.
    EXPECT_EQ(listed().size(), 2u);
    EXPECT_EQ(placeholderText(*list), "(hidden)");
}

} // namespace zelmora::testing
