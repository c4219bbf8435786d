/*
 * Exercises the search tab against a fake server: the member list and its paging, the keyword
 * head, greetings, purchases, sign-in changes and avatars. Search requests are answered from a map
 * keyed by page number and keyword requests from a single string, both read when the request
 * arrives, so a reply must be set before the call that asks for it. The tests call the tab much as
 * its table, buttons and helpers would, run the pending work, and compare the entries with the
 * recorded requests, greetings and opened screens. Those records span a whole test, so looped
 * cases that count them clear them or subtract an earlier count.
 */
#include "Search/SearchTableViewController.h"

#include "Common/EmptyContentView.h"
#include "Custom/CategoryButton.h"
#include "Custom/UserInfoCell.h"
#include "Handoff/NamedEvents.h"
#include "Modal/ProductInfo.h"
#include "Search/SearchConditionModle.h"
#include "Search/SearchHeadView.h"
#include "Search/SearchLableObject.h"
#include "tests/Search/SearchTestSupport.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

#include <map>

namespace zelmora::testing {
namespace {

using kit::testing::FakeReply;
using kit::testing::FakeRequest;

constexpr const char* kSearchPath = "/geo/geoSearchMain.php";
constexpr const char* kHotPath = "/geo/impressionSearchNew.php";

// The services text goes unquoted between the brackets: "999" becomes [999] and the default
// becomes an empty array. In these tests 999 lifts a member to the top of the list, while 5 does
// not. An empty avatar means that no picture is requested.
std::string member(uint32_t uid, const char* services = "", const char* avatar = "")
{
    return kit::format(R"({"uid":%d,"3":"M%d","2":"f","6":25,"112":165,"221":"%@","service":[%@]})", uid, uid, avatar,
        services);
}

// Members keep the order given, so any reordering seen in a test is the tab's own work. With no
// members this is a successful empty page, code 0 and num 0, which is different from a refusal.
std::string tablePage(const std::vector<std::string>& members)
{
    std::string nodes;
    for (const auto& one : members)
        nodes += (nodes.empty() ? "" : ",") + one;
    return kit::format(R"({"code":0,"num":%d,"node":[%@]})", int(members.size()), nodes);
}

// Names count from K0 but ids from 1, so the first plain keyword is id 1 with name K0. A jump id
// replaces the id of the first keyword only: keywords(2, "29") gives "29" with jump true, then "2"
// with jump false. Success is retcode 1 here, whereas a member page uses code 0.
std::string keywords(int count, const char* jumpId = nullptr)
{
    std::string data;
    for (int index = 0; index < count; ++index) {
        bool jump = jumpId && index == 0;
        // The string is built from jumpId only when jump is true, because constructing a
        // std::string from a null pointer is undefined.
        data += kit::format(R"(%@{"rid":"%@","name":"K%d","pic":"","jump":%@})", index ? "," : "",
            jump ? std::string(jumpId) : std::to_string(index + 1), index, jump ? "true" : "false");
    }
    return R"({"retcode":1,"data":[)" + data + "]}";
}

// The "(absent)" text keeps a missing field apart from one that was sent empty.
std::string formPart(const std::string& body, const std::string& name)
{
    return kit::testing::formField(body, name).value_or("(absent)");
}

class SearchTableViewControllerTest : public SearchScreensTest {
protected:
    SearchTableViewControllerTest()
    {
        // An unscripted page number is answered with a successful empty page, so a list ends by
        // itself after the last scripted page. Other paths get a 404 unless a test registers its
        // own answer.
        fake.respondWith([this](const FakeRequest& request) {
            if (request.path == kHotPath)
                return FakeReply::json(hotReply);
            if (request.path != kSearchPath)
                return FakeReply::bytes("", "text/html", 404);
            // A search without a page number makes std::stoi throw on "(absent)", so every search
            // request must carry p.
            auto scripted = pages.find(std::stoi(formPart(request.body, "p")));
            return scripted == pages.end() ? FakeReply::json(tablePage({})) : scripted->second;
        });
    }

    // Each call builds a new tab and points the helpers at it, which gives looped cases a fresh
    // list. The replies for page 1 and the keywords must be set beforehand, as showing the tab
    // asks for both.
    std::shared_ptr<SearchTableViewController> openTab()
    {
        tab = SearchTableViewController::create();
        show(tab);
        return tab;
    }

    std::vector<uint32_t> listed() const
    {
        std::vector<uint32_t> uids;
        for (const auto& one : tab->entries())
            uids.push_back(one->uid);
        return uids;
    }

    // Lists the page numbers as sent and in request order, so a repeated page shows up as a
    // repeated entry.
    std::vector<std::string> pagesAsked() const
    {
        std::vector<std::string> asked;
        for (const auto& request : fake.requestsTo(kSearchPath))
            asked.push_back(formPart(request.body, "p"));
        return asked;
    }

    // Finishes one page before returning. A test that needs two calls to overlap has to call the
    // tab directly.
    void loadMore()
    {
        tab->loadMoreTableViewDataSource();
        run();
    }

    std::string emptyViewText() const { return placeholderText(*tab); }

    // Can come back null when the tab shows no head, so callers check it before use.
    std::shared_ptr<SearchHeadView> head() const
    {
        return kit::testing::UiDriver(tab->view()).findByType<SearchHeadView>();
    }
    // The keywords the head shows, row by row, four to a row.
    size_t shownKeywordCount() const
    {
        auto shown = head();
        size_t count = 0;
        // A missing head ends the loop at once and counts as zero keywords. The qualified call
        // picks the table view's own row count, while the cells are requested from the head with
        // itself as the table.
        for (int row = 0; shown && row < shown->kit::ui::TableView::numberOfRowsInSection(0); ++row) {
            auto cell = shown->cellForRowAtIndexPath(*shown, { 0, row });
            for (int column = 0; column < 4; ++column) {
                auto button = cell->contentView()->viewWithTag(100 + column);
                // The four slots of a row are tagged 100 to 103, and a slot without a keyword is a
                // hidden button. With five keywords the second row therefore adds one, not four.
                count += button && !button->isHidden();
            }
        }
        return count;
    }

    std::map<int, FakeReply> pages;
    // By default the keyword request succeeds with nothing in it, so tests about the list get no
    // refusal tip from the head.
    std::string hotReply = keywords(0);
    std::shared_ptr<SearchTableViewController> tab;
};

// A service member goes to the front of the whole list, not just of its page. Page 1 turns 1, 2, 3
// into 2, 1, 3; page 2 then puts 12 before all of them and 11 at the end, giving 12, 2, 1, 3, 11.
TEST_F(SearchTableViewControllerTest, pagesFromOneWithServiceMembersOnTopOfTheWholeList)
{
    pages[1] = FakeReply::json(tablePage({ member(1), member(2, "999"), member(3, "5") }));
    pages[2] = FakeReply::json(tablePage({ member(11), member(12, "999") }));
    openTab();
    EXPECT_EQ(pagesAsked(), (std::vector<std::string> { "1" }));
    auto search = fake.requestsTo(kSearchPath).at(0);
    EXPECT_EQ(formPart(search.body, "user"), R"({"uid":4242,"sex":"m"})");
    EXPECT_EQ(formPart(search.body, "status"), R"({"t":0,"m":0})");
    auto hot = fake.requestsTo(kHotPath);
    ASSERT_EQ(hot.size(), 1u);
    EXPECT_EQ(hot[0].query.value_or(""), "fun=listkeyword&uid=4242&token=t1&clientid=11");
    EXPECT_EQ(listed(), (std::vector<uint32_t> { 2, 1, 3 }));
    EXPECT_EQ(emptyViewText(), "(hidden)");
    // Three members fill rows 0 to 2, so row 3 is the load-more row.
    ASSERT_TRUE(
        kit::testing::UiDriver(tab->tableView()->cellForRowAtIndexPath({ 0, 3 })).findByText(text("more_value")))
        << "the load-more row is laid out";

    tab->loadMoreTableViewDataSource();
    tab->loadMoreTableViewDataSource(); // Still in flight: nothing more.
    run();
    EXPECT_EQ(pagesAsked(), (std::vector<std::string> { "1", "2" }));
    EXPECT_EQ(listed(), (std::vector<uint32_t> { 12, 2, 1, 3, 11 })) << "the later service member first";

    loadMore(); // Page 3 is empty: the list has ended.
    EXPECT_FALSE(endsInLoadMore(*tab->tableView()));
    EXPECT_EQ(tab->tableView()->numberOfRowsInSection(0), 5);
    loadMore();
    EXPECT_EQ(pagesAsked().size(), 3u) << "no load-more without more pages";
}

// Page 3 is refused first and then fails on the network, and both times the index returns from 3
// to 2. Because it steps back, the next load-more asks for page 3 again instead of skipping to 4.
TEST_F(SearchTableViewControllerTest, aFailedOrRefusedPageStepsBackAndKeepsTheList)
{
    pages[1] = FakeReply::json(tablePage({ member(1) }));
    pages[2] = FakeReply::json(tablePage({ member(2) }));
    pages[3] = FakeReply::json(R"({"code":-3})");
    openTab();
    loadMore();
    loadMore();
    EXPECT_EQ(tab->pageIndex(), 2);
    EXPECT_EQ(listed(), (std::vector<uint32_t> { 1, 2 }));

    pages[3] = FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet);
    loadMore();
    EXPECT_EQ(tab->pageIndex(), 2);
    EXPECT_EQ(listed(), (std::vector<uint32_t> { 1, 2 }));
    auto tip = shownTip(tab.get());
    EXPECT_FALSE(tip.empty()) << "the failure stays up after the waiting box closed";
    advance(1.1);
    EXPECT_EQ(shownTip(tab.get()), "");
}

// The cases that start from a listed member show that an empty or refused refresh also clears old
// entries. The index stays at 1 in all of them, since there is no earlier page to return to.
TEST_F(SearchTableViewControllerTest, anEmptyOrFailedFirstPageShowsTheEmptyView)
{
    struct Case {
        const char* name;
        FakeReply reply;
        bool afterAList; // The page is asked again by a refresh of a listed page.
        const char* text;
    };
    const Case cases[] = {
        { "no members", FakeReply::json(tablePage({})), true, "search_result_null" },
        { "refused", FakeReply::json(R"({"code":-3})"), true, "search_result_null" },
        { "no connection", FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet), false, "connect_err_list" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pages[1] = c.afterAList ? FakeReply::json(tablePage({ member(1) })) : c.reply;
        openTab();
        if (c.afterAList) {
            pages[1] = c.reply;
            tab->researchUsers();
            run();
        }
        EXPECT_EQ(tab->pageIndex(), 1);
        EXPECT_TRUE(listed().empty());
        EXPECT_EQ(tab->tableView()->numberOfRowsInSection(0), 0) << "no load-more row";
        EXPECT_EQ(emptyViewText(), text(c.text));
        // Lets timed tips run out before the next case opens its tab.
        advance(3);
    }
}

// Ten keywords are cut to eight, which fill two rows and a height of 130. Five also need two rows,
// the second with one button shown, and four fit in a single row of 65.
TEST_F(SearchTableViewControllerTest, theHeadShowsAtMostEightKeywordsFourToARow)
{
    struct Case {
        int count;
        int rows;
        std::vector<bool> lastRowShown;
    };
    const Case cases[] = {
        { 10, 2, { true, true, true, true } },
        { 5, 2, { true, false, false, false } },
        { 4, 1, { true, true, true, true } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        hotReply = keywords(c.count);
        openTab();
        auto head = this->head();
        ASSERT_TRUE(head);
        EXPECT_EQ(shownKeywordCount(), size_t(std::min(c.count, 8)));
        EXPECT_EQ(head->frame().height(), c.rows * 65.0); // Rows of 65 points on the 320-point screen.
        ASSERT_EQ(head->kit::ui::TableView::numberOfRowsInSection(0), c.rows);
        auto cell = head->cellForRowAtIndexPath(*head, { 0, c.rows - 1 });
        for (int column = 0; column < 4; ++column) {
            // Unused slots must still exist as buttons; only their hidden state tells them from
            // used ones.
            auto button = std::dynamic_pointer_cast<CategoryButton>(cell->contentView()->viewWithTag(100 + column));
            ASSERT_TRUE(button);
            EXPECT_EQ(!button->isHidden(), c.lastRowShown[size_t(column)]) << column;
        }
    }
}

// A refusal leaves the keywords unknown, so the next search requests them once more. When three
// have arrived, a further search leaves the count at 2.
TEST_F(SearchTableViewControllerTest, aRefusedKeywordListIsToldAndAskedAgainWithTheNextSearch)
{
    hotReply = R"({"retcode":0})";
    pages[1] = FakeReply::json(tablePage({ member(1) }));
    openTab();
    EXPECT_EQ(shownTip(tab.get()), text("connect_loaded_err"));
    hotReply = keywords(3);
    tab->researchUsers();
    run();
    EXPECT_EQ(fake.requestsTo(kHotPath).size(), 2u);
    EXPECT_EQ(shownKeywordCount(), 3u);
    tab->researchUsers();
    run();
    EXPECT_EQ(fake.requestsTo(kHotPath).size(), 2u) << "known keywords are not asked again";
}

// A plain keyword starts a hot word search with its id and name and titles the screen with the
// name. A jump id selects a typed search instead: 29 is type 3 on the combined screen, 30 is type
// 1 and 31 is type 2 on the result list. An id outside these, such as 12, opens nothing.
TEST_F(SearchTableViewControllerTest, keywordsOpenResultListsAndJumpIdsOpenTypedSearches)
{
    struct Case {
        const char* jumpId; // None: a plain keyword.
        const char* screen;
        const char* title;
        const char* call;
    };
    const Case cases[] = {
        { nullptr, "SearchResultViewController", "K0", "hot 1 K0" },
        { "29", "SearchBothViewController", "search_main_type_4", "type 3" },
        { "30", "SearchResultViewController", "search_main_type_2", "type 1" },
        { "31", "SearchResultViewController", "search_main_type_3", "type 2" },
        { "12", nullptr, nullptr, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jumpId ? c.jumpId : "plain");
        hotReply = keywords(2, c.jumpId);
        openTab();
        opened.clear();
        ASSERT_TRUE(driver.tap(kit::testing::UiDriver(head()).findByType<CategoryButton>()));
        run();
        if (!c.screen) {
            EXPECT_TRUE(opened.empty());
            continue;
        }
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0]->request.screen, c.screen);
        // The case with null texts has already left the loop, so title and call can be read here.
        // Typed searches name a localized text, while a plain keyword is its own title.
        EXPECT_EQ(opened[0]->title(), c.jumpId ? text(c.title) : std::string(c.title));
        EXPECT_EQ(opened[0]->calls, (std::vector<std::string> { c.call }));
        EXPECT_EQ(navigation->topViewController(), opened[0]);
    }
}

// A greeting carries its row as catalog 100 + row, so row 1 sends 101. On success the row is
// worked out again and marked only if it still holds the greeted uid, because the list may have
// changed in the meantime.
TEST_F(SearchTableViewControllerTest, aRowGreetsWithItsCatalogAndOnlyItsOwnMemberIsMarked)
{
    pages[1] = FakeReply::json(tablePage({ member(1), member(2), member(3) }));
    openTab();
    auto button = std::make_shared<kit::ui::Button>();
    button->setTag(1);
    tab->clickOnSendFateBtn(*button);
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0]->settings.toSayHiUid, 2u);
    EXPECT_EQ(senders[0]->settings.toSayHiCatalog, 101u);
    EXPECT_FALSE(senders[0]->settings.withoutAlert);
    EXPECT_EQ(senders[0]->settings.adTag, 2);
    EXPECT_EQ(events(), (std::vector<std::string> { "SearchFate" }));

    struct Case {
        const char* name;
        uint32_t uid;
        uint32_t catalog;
        std::vector<bool> greeted;
    };
    // Catalog 99 gives row -1 and 140 gives row 40, both outside the three members. Catalog 101
    // gives row 1, which holds uid 2, so a report for uid 3 must not mark it.
    const Case cases[] = {
        { "no row", 2, 99, { false, false, false } },
        { "another member now on the row", 3, 101, { false, false, false } },
        { "past the list", 2, 140, { false, false, false } },
        { "the row's member", 2, 101, { false, true, false } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One reference belongs to the senders list and the other to the tab. The tab must hold
        // its own until the report arrives, then drop it.
        ASSERT_EQ(senders.back().use_count(), 2) << "the tab holds the greeting it started";
        tab->sendFateSuccessed(*senders.back(), c.uid, c.catalog);
        EXPECT_EQ(senders.back().use_count(), 1) << "and lets it go once it reports";
        for (size_t row = 0; row < 3; ++row)
            EXPECT_EQ(tab->entries()[row]->hasSendFate, c.greeted[row]) << row;
        // Starts another greeting, so that the next case again has one in progress to report on.
        tab->clickOnSendFateBtn(*button);
    }
    auto cell = std::dynamic_pointer_cast<UserInfoCell>(tab->tableView()->cellForRowAtIndexPath({ 0, 1 }));
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->sendFate()->isEnabled());
}

// A visitor is sent to the server as uid 0 with a bare 0 for sex, not a quoted letter. The tap
// creates no sender and asks for exactly one sign-in.
TEST_F(SearchTableViewControllerTest, aVisitorsGreetingGoesToTheSignIn)
{
    signOut();
    pages[1] = FakeReply::json(tablePage({ member(1) }));
    openTab();
    EXPECT_EQ(formPart(fake.requestsTo(kSearchPath).at(0).body, "user"), R"({"uid":0,"sex":0})");
    EXPECT_NE(fake.requestsTo(kHotPath).at(0).query.value_or("").find("uid=0&"), std::string::npos);
    auto button = std::make_shared<kit::ui::Button>();
    tab->clickOnSendFateBtn(*button);
    EXPECT_TRUE(senders.empty());
    EXPECT_EQ(frame->logins, (std::vector<unsigned> { 2 }));
    ASSERT_TRUE(tab->navigationItem()->leftBarButtonItem()) << "the way back to the welcome page";
}

// The failed greeting for uid 2 is what later purchases send again. Engine tag 0 stands for that
// greeting, while 201 and 202 are the two offers that reload the list and send no greeting. Error
// -91 is a delayed purchase: it still resends, with &delay=1 added last, but does not reload for
// the offers. Error -1 does neither.
TEST_F(SearchTableViewControllerTest, aPurchaseResendsTheGreetingOrReloadsForTheTwoOffers)
{
    pages[1] = FakeReply::json(tablePage({ member(1), member(2) }));
    openTab();
    auto button = std::make_shared<kit::ui::Button>();
    button->setTag(1);
    tab->clickOnSendFateBtn(*button);
    tab->sendFateFailed(*senders[0], 2, 101, "no stamps", -1);
    run();

    struct Case {
        const char* name;
        int tag;
        const char* type;
        std::optional<std::string> error; // None: the purchase succeeded.
        // An empty text means that the greeting is sent without extra parameters; no value means
        // that none is sent.
        std::optional<std::string> resend;
        bool reload;
    };
    const Case cases[] = {
        { "stamp bought", 0, "stamp", std::nullopt, "&self_pay=1", false },
        { "golden bought", 0, "golden", std::nullopt, "&self_pay=1&fxbc=1", false },
        { "other bought", 0, "mail", std::nullopt, "", false },
        { "preferential package", 201, "preferential", std::nullopt, std::nullopt, true },
        { "diamonds", 202, "diamond", std::nullopt, std::nullopt, true },
        { "stamp delayed", 0, "stamp", "-91", "&self_pay=1&delay=1", false },
        { "other delayed", 0, "mail", "-91", "&delay=1", false },
        { "preferential package delayed", 201, "preferential", "-91", std::nullopt, false },
        { "diamonds delayed", 202, "diamond", "-91", std::nullopt, false },
        { "other failure", 0, "stamp", "-1", std::nullopt, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        senders.clear();
        auto asked = pagesAsked().size();
        FakePurchaseEngine engine(c.tag);
        auto product = std::make_shared<ProductInfo>();
        product->type = c.type;
        if (c.error)
            tab->purchaseFailed(engine, product, *c.error);
        else
            tab->purchaseSuccessed(engine, product);
        run();
        if (c.resend) {
            ASSERT_EQ(senders.size(), 1u);
            EXPECT_EQ(senders[0]->settings.additionalParams.text(), *c.resend);
            EXPECT_EQ(senders[0]->settings.toSayHiUid, 2u);
            EXPECT_EQ(senders[0]->settings.toSayHiCatalog, 101u);
            EXPECT_TRUE(senders[0]->settings.withoutAlert);
            // Fails the resent greeting as well, so the tab has one to resend in the next case.
            // Cases that send nothing leave the earlier one in place, which is why "stamp delayed"
            // still reaches uid 2 after the two reloads.
            tab->sendFateFailed(*senders[0], 2, 101, "", 0);
        } else {
            EXPECT_TRUE(senders.empty());
        }
        EXPECT_EQ(pagesAsked().size() - asked, c.reload ? 1u : 0u);
        advance(3);
    }
}

// The second page is loaded first so that the restart has a longer list to drop. The keywords are
// already known, and a plain search would not request them, so the extra request shows that the
// sign state made the tab forget them.
TEST_F(SearchTableViewControllerTest, everySignStateRestartsTheListAndTheKeywords)
{
    hotReply = keywords(3);
    pages[1] = FakeReply::json(tablePage({ member(1) }));
    pages[2] = FakeReply::json(tablePage({ member(2) }));
    openTab();
    loadMore();
    for (int status : { 0, 1 }) {
        SCOPED_TRACE(status);
        auto hotAsked = fake.requestsTo(kHotPath).size();
        kit::NotificationCenter::defaultCenter().post(ZelmoraSignState, nullptr, { { "SignStatus", status } });
        // Checked before run(), so the list has to be emptied by the notification itself and not
        // by the new page.
        EXPECT_TRUE(listed().empty());
        run();
        EXPECT_EQ(pagesAsked().back(), "1");
        EXPECT_EQ(fake.requestsTo(kHotPath).size(), hotAsked + 1);
        EXPECT_EQ(listed(), (std::vector<uint32_t> { 1 }));
    }
}

TEST_F(SearchTableViewControllerTest, avatarsLoadForRowsAtRestOnceAndNeverDuringAReload)
{
    pages[1] = FakeReply::json(
        tablePage({ member(1, "", "http://127.0.0.1/a1.jpg"), member(2), member(3, "", "http://127.0.0.1/a3.jpg") }));
    // The long delay keeps both pictures loading for the whole test, so a second start for the
    // same row meets a download in progress.
    fake.respond("GET", "/a1.jpg", FakeReply::bytes("", "image/jpeg").after(60));
    fake.respond("GET", "/a3.jpg", FakeReply::bytes("", "image/jpeg").after(60));
    openTab();
    auto asked = [this] {
        return std::vector<size_t> { fake.requestsTo("/a1.jpg").size(), fake.requestsTo("/a3.jpg").size() };
    };
    EXPECT_EQ(asked(), (std::vector<size_t> { 1, 1 })) << "a member without a picture loads none";
    EXPECT_EQ(fake.requests().size(), 4u) << "the page, the keywords and two avatars";
    tab->startIconDownload(tab->entries()[0], { 0, 0 });
    EXPECT_EQ(asked(), (std::vector<size_t> { 1, 1 })) << "still loading";

    // Drops the pending downloads first. Otherwise the missing request could be due to one still
    // in progress and not to the reload flag.
    tab->cancelAllActions();
    tab->setReloading(true);
    tab->startIconDownload(tab->entries()[0], { 0, 0 });
    EXPECT_EQ(asked(), (std::vector<size_t> { 1, 1 })) << "none during a reload";
}

// The form's search asks for page 1 again where a load-more would ask for page 2.
TEST_F(SearchTableViewControllerTest, theConditionFormsSearchRestartsTheListWithItsType)
{
    pages[1] = FakeReply::json(tablePage({ member(1) }));
    openTab();
    tab->didFinishSearchConfig("{}", 0);
    run();
    EXPECT_EQ(pagesAsked(), (std::vector<std::string> { "1", "1" }));
    EXPECT_EQ(formPart(fake.requestsTo(kSearchPath).back().body, "status"), R"({"t":0,"m":0})");
}

// Under a back button the bar has less room than the field asks for: the field narrows and leaves
// the "Conditions" button free, and is given its whole width again in the tab.
TEST_F(SearchTableViewControllerTest, theSearchFieldNarrowsToLeaveTheBarsButtonsFree)
{
    // Pushing the tab over another titled screen is what gives the bar a back button, so openTab()
    // is not used here.
    auto back = kit::ui::ViewController::create();
    back->setTitle("Unread");
    show(back);
    tab = SearchTableViewController::create();
    navigation->pushViewController(tab, false);
    run();
    // The frames are measured right after this, so layout has to be complete first.
    frame->m_window->layoutIfNeeded();
    kit::testing::UiDriver bar(navigation->navigationBar());
    auto field = bar.findByType<kit::ui::SearchBar>();
    auto conditions = bar.findByText(kit::localized("search_user_title"));
    ASSERT_TRUE(field && conditions);
    // The field and the button may sit in different parent views, so both are converted to the
    // same coordinates before being tested for overlap.
    auto onScreen = [](const kit::ui::View& view) { return view.convertRectToView(view.bounds(), nullptr); };
    EXPECT_FALSE(onScreen(*field).intersects(onScreen(*conditions)));
    EXPECT_LT(onScreen(*field).width(), 210);
}

} // namespace
} // namespace zelmora::testing
