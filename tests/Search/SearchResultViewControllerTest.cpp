/*
 * Runs the two search result screens against a fake server and checks their lists, paging, empty
 * view, sign-in and purchase handling. A test puts a reply in a map keyed by request path, picks a
 * search on a new screen and then opens it, which also makes that screen the one the reading
 * helpers look at. The map is consulted when a request arrives, so a reply must be in place before
 * the call that leads to its request. Later steps call the screen directly, run the pending work
 * and compare the entries, the requests the fake recorded and the greetings collected by the base
 * fixture.
 */
#include "Search/SearchResultViewController.h"
#include "Search/SearchBothViewController.h"

#include "Common/EmptyContentView.h"
#include "Modal/ProductInfo.h"
#include "tests/Search/SearchTestSupport.h"

#include "kit/foundation/Format.h"
#include "kit/net/UrlEscaping.h"
#include "kit/ui/AlertPresenter.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

namespace zelmora::testing {
namespace {

using kit::testing::FakeReply;
using kit::testing::FakeRequest;

constexpr const char* kKeywordPath = "/geo/impressionSearch.php";
constexpr const char* kTypePath = "/geo/geoSearchMain.php";
constexpr const char* kBothPath = "/geo/geoSearchMainNew.php";

// Uids count up from the first one, so keywordMembers(11, 10) yields 11 to 20 and never overlaps a
// page made with keywordMembers(1, 10). A null label leaves return_keyword out of the reply
// altogether instead of sending it empty.
std::string keywordMembers(uint32_t first, int count, const char* label = nullptr)
{
    std::string data;
    for (int index = 0; index < count; ++index) {
        uint32_t uid = first + uint32_t(index);
        data +=
            kit::format(R"(%@{"uid":%d,"3":"K%d","2":"f","6":"1990","5":"0101","221":""})", index ? "," : "", uid, uid);
    }
    std::string tail = label ? kit::format(R"(,"return_keyword":"%@")", label) : "";
    return "{\"data\":[" + data + "]" + tail + "}";
}

// The key of the result code is a parameter because the two search paths name it differently: the
// tests get a list from "code" on one and from "retcode" on the other. The num field is taken from
// the uids, so it always agrees with the node array.
std::string typeMembers(const char* codeKey, int code, std::vector<uint32_t> uids)
{
    std::string node;
    for (auto uid : uids)
        node += kit::format(R"(%@{"uid":%d,"3":"T%d","2":"f"})", node.empty() ? "" : ",", uid, uid);
    return kit::format(R"({"%@":%d,"num":%d,"node":[%@]})", codeKey, code, int(uids.size()), node);
}

class SearchResultViewControllerTest : public SearchScreensTest {
protected:
    SearchResultViewControllerTest()
    {
        // Looks the path up at request time, so a test can swap a reply between two pages of the
        // same screen. A path with no entry gets an empty 404, which keeps an unplanned request
        // from looking like a valid empty list.
        fake.respondWith([this](const FakeRequest& request) {
            auto scripted = replies.find(request.path);
            return scripted == replies.end() ? FakeReply::bytes("", "text/html", 404) : scripted->second;
        });
    }

    // Returns the concrete screen type to the caller while the fixture keeps a base pointer for
    // its helpers. The tests choose the search before calling this.
    template<typename Screen>
    std::shared_ptr<Screen> open(std::shared_ptr<Screen> screen)
    {
        results = screen;
        show(screen);
        return screen;
    }

    // Keeps the order of the entries, so comparing the result checks the sorting as well as the
    // membership.
    std::vector<uint32_t> listed() const
    {
        std::vector<uint32_t> uids;
        for (const auto& one : results->entries())
            uids.push_back(one->uid);
        return uids;
    }

    std::string emptyViewText() const { return placeholderText(*results); }

    // The presenter is shared, so an alert left open would still be its top view in the next case
    // or check. Alerts are taken off one at a time until no top view remains.
    static void dismissAlerts()
    {
        auto& alerts = kit::ui::AlertPresenter::shared();
        while (auto top = alerts.topView())
            alerts.remove(*top);
    }

    std::map<std::string, FakeReply> replies;
    std::shared_ptr<SearchResultViewController> results;
};

// A list opened without a keyword or type to name it still says what it shows.
TEST_F(SearchResultViewControllerTest, aResultListIsTitledResultsUntilItsOpenerNamesIt)
{
    EXPECT_EQ(SearchResultViewController::create()->title(), "Results");
    EXPECT_EQ(SearchBothViewController::create()->title(), "Results");
}

// Both replies carry the label "travel", yet only the hot word search may copy it to its members.
// The hot word sends its own id as rid, the typed word sends 99. Ten members fill the page of
// pagenum=10 and add a load-more row, giving 11 rows; nine are a short page and give 9.
TEST_F(SearchResultViewControllerTest, keywordSearchesPageByTenAndOnlyHotWordsCarryTheLabel)
{
    struct Case {
        const char* name;
        bool hotWord;
        int count;
        // Ends at "deviceid=" because it is compared as a prefix; the device value after it is
        // left unchecked.
        const char* query;
        bool loadMore;
        const char* label;
    };
    const Case cases[] = {
        { "hot word, full page", true, 10,
            "fun=keywordsearch&uid=4242&rid=7&token=t1&page=1&pagenum=10&keyword=Travel&clientid=11&deviceid=", true,
            "travel" },
        { "typed, short page", false, 9,
            "fun=keywordsearch&uid=4242&rid=99&token=t1&page=1&pagenum=10&keyword=Travel&clientid=11&deviceid=", false,
            "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        replies[kKeywordPath] = FakeReply::json(keywordMembers(1, c.count, "travel"));
        auto screen = SearchResultViewController::create();
        if (c.hotWord)
            screen->searchHotWordId("7", "Travel");
        else
            screen->searchKeyWord("Travel");
        open(screen);
        EXPECT_EQ(lastQuery(kKeywordPath).substr(0, std::string(c.query).size()), c.query);
        ASSERT_EQ(results->entries().size(), size_t(c.count));
        EXPECT_EQ(endsInLoadMore(*results->tableView()), c.loadMore);
        EXPECT_EQ(results->tableView()->numberOfRowsInSection(0), c.count + (c.loadMore ? 1 : 0));
        const auto& first = *results->entries().front();
        EXPECT_EQ(first.searchLable, c.label);
        EXPECT_EQ(first.height, 160u) << "the default height";
        EXPECT_GT(first.age, 30u) << "the age comes from the birth year";
        EXPECT_EQ(emptyViewText(), "(hidden)");
        EXPECT_EQ(shownTip(results.get()), "") << "the waiting box is closed";
    }
}

// Page one holds uids 1 to 10 and page two 11 to 20, so index 10 must be uid 11. An empty page
// that arrives successfully still counts, leaving the page index at 3, unlike a failed page.
TEST_F(SearchResultViewControllerTest, aNextKeywordPageAppendsAndAnEmptyOneEndsTheList)
{
    replies[kKeywordPath] = FakeReply::json(keywordMembers(1, 10));
    auto screen = SearchResultViewController::create();
    screen->searchKeyWord("x");
    open(screen);
    replies[kKeywordPath] = FakeReply::json(keywordMembers(11, 10));
    results->loadMoreTableViewDataSource();
    run();
    EXPECT_NE(lastQuery(kKeywordPath).find("&page=2&"), std::string::npos);
    ASSERT_EQ(listed().size(), 20u);
    EXPECT_EQ(listed()[10], 11u);
    replies[kKeywordPath] = FakeReply::json(R"({"data":[]})");
    results->loadMoreTableViewDataSource();
    run();
    EXPECT_EQ(results->pageIndex(), 3);
    EXPECT_EQ(listed().size(), 20u) << "a later page keeps the list";
    EXPECT_FALSE(endsInLoadMore(*results->tableView()));
}

// Each path is tried with its own code key and with the other one. The members are equally well
// formed both times, so an empty list can only come from the key.
TEST_F(SearchResultViewControllerTest, typeSearchesReadTheirResultCodeAndListServiceMembersFirst)
{
    struct Case {
        int type;
        const char* path;
        std::string reply;
        std::vector<uint32_t> listed;
    };
    const Case cases[] = {
        { 1, kTypePath, typeMembers("code", 0, { 5, 6 }), { 5, 6 } },
        { 1, kTypePath, typeMembers("retcode", 0, { 5, 6 }), {} },
        { 3, kBothPath, typeMembers("retcode", 0, { 8 }), { 8 } },
        { 3, kBothPath, typeMembers("code", 0, { 8 }), {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        replies[c.path] = FakeReply::json(c.reply);
        // The fake's log spans all the cases, so the count before this search is needed to show
        // that choosing and opening together send exactly one request.
        auto asked = fake.requestsTo(c.path).size();
        std::shared_ptr<SearchResultViewController> screen = c.type == 3 ? SearchBothViewController::create()
                                                                         : SearchResultViewController::create();
        screen->searchWithSearchType(c.type);
        open(screen);
        ASSERT_EQ(fake.requestsTo(c.path).size(), asked + 1);
        EXPECT_EQ(listed(), c.listed);
        EXPECT_EQ(results->pageIndex(), 1);
        dismissAlerts();
    }
}

// The first failure meets an empty list and fills the empty view. After a refresh lists uid 5, the
// failed load-more leaves the index at 1 and keeps that entry, so the empty view stays hidden.
TEST_F(SearchResultViewControllerTest, aFailedPageStepsBackQuietlyAndAnEmptyListShowsTheConnectionError)
{
    replies[kTypePath] = FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet);
    auto screen = SearchResultViewController::create();
    screen->searchWithSearchType(1);
    open(screen);
    EXPECT_EQ(emptyViewText(), text("connect_err_list"));
    EXPECT_EQ(shownTip(results.get()), "") << "the error text is not shown";

    replies[kTypePath] = FakeReply::json(typeMembers("code", 0, { 5 }));
    results->researchUsers();
    run();
    replies[kTypePath] = FakeReply::failure(kit::UrlErrorCode::CannotConnectToHost);
    results->loadMoreTableViewDataSource();
    run();
    EXPECT_EQ(results->pageIndex(), 1);
    EXPECT_EQ(listed(), (std::vector<uint32_t> { 5 }));
    EXPECT_EQ(emptyViewText(), "(hidden)");
}

// Opening and refreshing each ask for a sign-in, which is why the login appears twice, and neither
// sends a search.
TEST_F(SearchResultViewControllerTest, aVisitorIsSentToSignInInsteadOfTheCombinedSearch)
{
    signOut();
    auto screen = SearchBothViewController::create();
    screen->searchWithSearchType(3);
    open(screen);
    results->researchUsers();
    run();
    EXPECT_TRUE(fake.requestsTo(kBothPath).empty());
    EXPECT_EQ(frame->logins, (std::vector<unsigned> { 10000, 10000 }));
    EXPECT_EQ(shownTip(results.get()), "");
}

TEST_F(SearchResultViewControllerTest, aCombinedSearchRefusedForPaymentOffersTheSearchProductsOncePerRefusal)
{
    replies[kBothPath] = FakeReply::json(R"({"retcode":-7})");
    auto screen = SearchBothViewController::create();
    screen->searchWithSearchType(3);
    open(screen);
    EXPECT_EQ(emptyViewText(), text("search_result_null"));
    auto& alerts = kit::ui::AlertPresenter::shared();
    EXPECT_TRUE(alerts.topView()) << "the offer (here the buy-centre question)";
    dismissAlerts();
    // Redraws without a new reply. The refusal has already made its offer, so no second alert may
    // appear.
    screen->freshViewWithConnectError(false);
    EXPECT_FALSE(alerts.topView()) << "once per refusal";

    // Has to be swapped before the purchase is reported, since that report starts the second
    // search.
    replies[kBothPath] = FakeReply::json(typeMembers("retcode", 0, { 8 }));
    FakePurchaseEngine engine(0);
    auto product = std::make_shared<ProductInfo>();
    product->type = "searchm";
    screen->purchaseSuccessed(engine, product); // Answers the last offer, still the paid search.
    run();
    EXPECT_EQ(fake.requestsTo(kBothPath).size(), 2u) << "the search runs again";
    EXPECT_EQ(listed(), (std::vector<uint32_t> { 8 }));
    EXPECT_TRUE(senders.empty());
}

// Tag 1 is row 1, which holds uid 6, and its catalog is 100 + 1 = 101. The failed greeting is
// remembered with that uid, so the purchase can send it again without another tap.
TEST_F(SearchResultViewControllerTest, aRefusedGreetingIsSentAgainAfterTheFateProductIsBought)
{
    for (bool both : { false, true }) {
        SCOPED_TRACE(both ? "combined list" : "result list");
        replies[both ? kBothPath : kTypePath] = FakeReply::json(typeMembers(both ? "retcode" : "code", 0, { 5, 6 }));
        std::shared_ptr<SearchResultViewController> screen = both ? SearchBothViewController::create()
                                                                  : SearchResultViewController::create();
        screen->searchWithSearchType(both ? 3 : 1);
        open(screen);
        // Senders pile up over both passes, and the checks below index them from 0.
        senders.clear();
        auto button = std::make_shared<kit::ui::Button>();
        button->setTag(1);
        screen->clickOnSendFateBtn(*button);
        ASSERT_EQ(senders.size(), 1u);
        EXPECT_EQ(senders[0]->settings.toSayHiCatalog, 101u);
        EXPECT_EQ(senders[0]->settings.adTag, 10000);
        screen->sendFateFailed(*senders[0], 6, 101, "no stamps", -1);
        dismissAlerts();
        // Taken after the failure, so the final comparison covers only what the purchase causes.
        auto asked = fake.requests().size();
        FakePurchaseEngine engine(0);
        auto product = std::make_shared<ProductInfo>();
        product->type = "stamp";
        screen->purchaseSuccessed(engine, product);
        run();
        ASSERT_EQ(senders.size(), 2u);
        EXPECT_EQ(senders[1]->settings.toSayHiUid, 6u);
        EXPECT_EQ(senders[1]->settings.additionalParams.text(), "&self_pay=1");
        EXPECT_TRUE(senders[1]->settings.withoutAlert);
        EXPECT_EQ(fake.requests().size(), asked) << "no search again";
    }
}

} // namespace
} // namespace zelmora::testing
