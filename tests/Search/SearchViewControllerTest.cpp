/*
 * Runs a paged member list against a scripted network and checks its order, paging, group greeting
 * and the resend after a purchase. The fixture answers list requests from a table keyed by the raw
 * query and group greetings from one reply text, both of which a test may change between actions.
 * A test opens the list or clicks, calls run() so that the reply is handled, then reads the
 * entries, the top alert or the requests sent. Greeting senders and stored history come from the
 * shared search fixture and app singletons.
 */
#include "Search/SearchViewController.h"

#include "Common/EmptyContentView.h"
#include "Common/ZelmoraLocalData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "Modal/DeviceInfo.h"
#include "Modal/ProductInfo.h"
#include "tests/Search/SearchTestSupport.h"

#include "kit/foundation/Format.h"
#include "kit/net/UrlEscaping.h"
#include "kit/ui/AlertPresenter.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"

namespace zelmora::testing {
namespace {

using kit::testing::FakeReply;
using kit::testing::FakeRequest;

constexpr const char* kNearListPath = "/near/list.php";
constexpr const char* kSearchGroupPath = "/msg/dosend_more.php";

// A list as the nearby list extends this one: it sends its page with catalog 1.
class PagedList : public SearchViewController {
public:
    void doSearch() override
    {
        // The base search goes first, and pageIndex() is read only after it, so the request
        // carries the page as it stands then: p=1 on opening, p=2 after a load-more.
        SearchViewController::doSearch();
        (void)actionQueue()->addTAction(THttpAsyncAction::create("http://127.0.0.1:18080/near/list.php", "GET",
            kit::format("p=%d", pageIndex()), kListCatalog, actionDelegate()));
    }
};

// Builds a successful list reply from pairs of uid and extra fields. The extra text is pasted
// straight after the name, so it must be empty or start with a comma: 7 with ,"dis":"0.8" becomes
// "7":{"2":"f","3":"N7","dis":"0.8"}.
std::string node(std::vector<std::pair<uint32_t, std::string>> members)
{
    std::string text;
    for (const auto& [uid, fields] : members)
        text += kit::format(R"(%@"%d":{"2":"f","3":"N%d"%@})", text.empty() ? "" : ",", uid, uid, fields);
    return kit::format(R"({"code":0,"num":%d,"node":{%@}})", int(members.size()), text);
}

// Numbers run on from the first: 1001 and a count of 2 give members 1001 and 1002.
std::string manyMembers(uint32_t first, int count)
{
    std::vector<std::pair<uint32_t, std::string>> members;
    for (int index = 0; index < count; ++index)
        members.emplace_back(first + uint32_t(index), "");
    return node(members);
}

class SearchViewControllerTest : public SearchScreensTest {
protected:
    SearchViewControllerTest()
    {
        // The lambda looks up its replies when a request arrives, so a test can script a different
        // answer after the list is open.
        fake.respondWith([this](const FakeRequest& request) {
            if (request.path == kSearchGroupPath)
                return FakeReply::json(groupReply);
            if (request.path != kNearListPath)
                return FakeReply::bytes("", "text/html", 404);
            // The key is the whole query, so "p=1" must match exactly. An unscripted page comes
            // back as an empty success, not an error.
            auto scripted = pages.find(request.query.value_or(""));
            return scripted == pages.end() ? FakeReply::json(R"({"code":0,"num":0})") : scripted->second;
        });
    }

    // Each call makes a new list, so a test that opens twice carries no entries or page number
    // from one list to the next.
    void open()
    {
        list = std::make_shared<PagedList>();
        show(list);
        list->doSearch();
        run();
    }

    std::vector<uint32_t> listed() const
    {
        std::vector<uint32_t> uids;
        for (const auto& one : list->entries())
            uids.push_back(one->uid);
        return uids;
    }

    // "(none)" stands both for no alert and for a top view that is not an alert view.
    static std::string alertMessage()
    {
        auto alert = std::dynamic_pointer_cast<kit::ui::AlertView>(kit::ui::AlertPresenter::shared().topView());
        return alert ? alert->message() : "(none)";
    }

    // Gives the latest group request in readable form; "(none)" means that nothing was sent, "?"
    // that the query could not be unescaped.
    std::string lastGroupQuery() const
    {
        auto sent = fake.requestsTo(kSearchGroupPath);
        return sent.empty() ? "(none)" : kit::url::unescape(sent.back().query.value_or("")).value_or("?");
    }

    // A failed ASSERT here leaves only this helper, and the calling test goes on.
    void confirmGroupGreeting()
    {
        list->intimateAllClicked();
        ASSERT_TRUE(driver.pressAlertButton(text("ok")));
        run();
    }

    std::map<std::string, FakeReply> pages;
    std::string groupReply = R"({"retcode":1,"sucnum":2})";
    std::shared_ptr<PagedList> list;
};

TEST_F(SearchViewControllerTest, membersComeNearestFirstOnlyWhileTheDeviceIsLocated)
{
    // The distance comes as a number for 12, as a string for 7 and not at all for 30. Located, the
    // order is 30 (counted as 0), 7 (0.8), 12 (3.5). Not located, 12 stays ahead of 7 although it
    // is farther.
    pages["p=1"] = FakeReply::json(
        node({ { 12, R"(,"dis":3.5,"112":"170")" }, { 7, R"(,"dis":"0.8")" }, { 30, R"(,"service":[999])" } }));
    for (bool located : { true, false }) {
        SCOPED_TRACE(located);
        ShareData::sharedInstance().deviceInfo()->locationed = located;
        open();
        EXPECT_EQ(listed(), located ? (std::vector<uint32_t> { 30, 7, 12 }) : (std::vector<uint32_t> { 30, 12, 7 }));
        EXPECT_TRUE(endsInLoadMore(*list->tableView()));
        const auto& twelve = *list->entries()[located ? 2 : 1];
        EXPECT_EQ(twelve.height, 170u);
        EXPECT_FLOAT_EQ(twelve.distance, 3.5f);
        EXPECT_EQ(list->entries()[0]->height, 0u) << "no height: the member's default";
        EXPECT_EQ(list->entries()[0]->distance, 0.f);
    }
}

TEST_F(SearchViewControllerTest, aRefusalKeepsTheListAndAnEmptyFirstPageIsTold)
{
    pages["p=1"] = FakeReply::json(R"({"num":1,"node":{"5":{"2":"f"}}})"); // No code: success.
    // The refused second page must leave the page number at 1, so that another load-more would ask
    // for page 2 again.
    pages["p=2"] = FakeReply::json(R"({"code":-2})");
    open();
    EXPECT_EQ(listed(), (std::vector<uint32_t> { 5 }));
    list->loadMoreTableViewDataSource();
    run();
    EXPECT_EQ(list->pageIndex(), 1);
    EXPECT_EQ(listed(), (std::vector<uint32_t> { 5 }));

    // A new search that finds nobody does clear the list, unlike the refusal above.
    pages["p=1"] = FakeReply::json(R"({"code":0,"num":0})");
    list->researchUsers();
    run();
    EXPECT_TRUE(listed().empty());
    EXPECT_FALSE(endsInLoadMore(*list->tableView()));
    EXPECT_EQ(shownTip(list.get()), text("search_result_null"));
}

TEST_F(SearchViewControllerTest, theGroupGreetingGoesToTheFirstPageAndIsRememberedOnlyWhenSent)
{
    // 1001 and 1002 are on the first page and 2001 on the second, so a greeting that took all
    // listed members would show a third number in the query.
    pages["p=1"] = FakeReply::json(manyMembers(1001, 2));
    pages["p=2"] = FakeReply::json(manyMembers(2001, 1));
    open();
    list->loadMoreTableViewDataSource();
    run();
    ASSERT_EQ(listed().size(), 3u);

    groupReply = R"({"retcode":-4})";
    confirmGroupGreeting();
    EXPECT_EQ(lastGroupQuery(), "from=4242&to={0:'1001',1:'1002'}&token=t1&clientid=11&src=1");
    // filterUsers gives back the members not yet greeted: both after the refusal, none after the
    // greeting that succeeds below.
    EXPECT_EQ(ZelmoraLocalData::filterUsers({ "1001", "1002" }, "4242").size(), 2u) << "a refusal keeps the history";
    EXPECT_EQ(alertMessage(), "(none)") << "a refusal is not told";

    groupReply = R"({"retcode":1,"sucnum":2})";
    // The steps of confirmGroupGreeting are spelled out here because the question, with its count
    // of 2, must be read before it is answered.
    list->intimateAllClicked();
    EXPECT_EQ(alertMessage(), kit::format(text("mail_more_tip_f").c_str(), 2));
    ASSERT_TRUE(driver.pressAlertButton(text("ok")));
    run();
    EXPECT_EQ(alertMessage(), kit::format(text("mail_more_send_result_format").c_str(), 2));
    EXPECT_TRUE(ZelmoraLocalData::filterUsers({ "1001", "1002" }, "4242").empty()) << "greeted this week";
    // The result alert has to go first, or the next alertMessage() could read it again.
    ASSERT_TRUE(driver.pressAlertButton(text("ok")));

    auto sent = fake.requestsTo(kSearchGroupPath).size();
    list->intimateAllClicked();
    EXPECT_EQ(alertMessage(), text("mail_more_send_none"));
    EXPECT_EQ(fake.requestsTo(kSearchGroupPath).size(), sent);
}

TEST_F(SearchViewControllerTest, theGroupGreetingGoesToFiftyAtMost)
{
    pages["p=1"] = FakeReply::json(manyMembers(1001, 60));
    open();
    confirmGroupGreeting();
    auto query = lastGroupQuery();
    // The index keys are followed by a colon and a quote, so this search cannot hit a member
    // number such as '1049'. Of 60 members, keys 0 to 49 are sent.
    EXPECT_NE(query.find("49:'"), std::string::npos);
    EXPECT_EQ(query.find("50:'"), std::string::npos) << "fifty: 0 to 49";
}

TEST_F(SearchViewControllerTest, noGroupGreetingToTheSameSexOrFromAVisitor)
{
    // The signed-in member is "m", and one man on the page beside a woman is enough for the
    // message.
    pages["p=1"] = FakeReply::json(R"({"code":0,"num":2,"node":{"5":{"2":"m"},"6":{"2":"f"}}})");
    open();
    list->intimateAllClicked();
    EXPECT_EQ(alertMessage(), text("mail_more_err_same_sex"));
    ASSERT_TRUE(driver.pressAlertButton(text("ok")));

    signOut();
    list->intimateAllClicked();
    EXPECT_EQ(alertMessage(), "(none)");
    run();
    EXPECT_TRUE(fake.requestsTo(kSearchGroupPath).empty());
}

TEST_F(SearchViewControllerTest, aPurchaseAlwaysSendsTheRefusedGreetingAgain)
{
    pages["p=1"] = FakeReply::json(manyMembers(1001, 2));
    open();
    auto button = std::make_shared<kit::ui::Button>();
    button->setTag(1);
    list->clickOnSendFateBtn(*button);
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_TRUE(events().empty()) << "no statistics id";
    // Reports the greeting to 1002 with catalog 101 as refused; the resends below must carry the
    // same two numbers.
    list->sendFateFailed(*senders[0], 1002, 101, "no stamps", -1);
    // Clears every alert the refusal raised before the purchases start.
    auto& alerts = kit::ui::AlertPresenter::shared();
    while (auto offer = alerts.topView())
        alerts.remove(*offer);
    struct Case {
        int tag;
        const char* type;
        std::optional<std::string> error;
        std::optional<std::string> resend;
    };
    // A success sends the greeting again, and so does failure "-91", but with delay=1 in place of
    // fxbc=1. Failure "-2" sends nothing, although a refused greeting is waiting.
    const Case cases[] = {
        { 201, "golden", std::nullopt, "&self_pay=1&fxbc=1" },
        { 0, "stamp", "-91", "&self_pay=1&delay=1" },
        { 0, "stamp", "-2", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        senders.clear();
        FakePurchaseEngine engine(c.tag);
        auto product = std::make_shared<ProductInfo>();
        product->type = c.type;
        if (c.error)
            list->purchaseFailed(engine, product, *c.error);
        else
            list->purchaseSuccessed(engine, product);
        run();
        ASSERT_EQ(senders.size(), c.resend ? 1u : 0u);
        if (c.resend) {
            EXPECT_EQ(senders[0]->settings.additionalParams.text(), *c.resend);
            EXPECT_EQ(senders[0]->settings.toSayHiUid, 1002u);
            EXPECT_EQ(senders[0]->settings.toSayHiCatalog, 101u);
            // Refuses the resent greeting too, so that the next case again starts with one to
            // repeat.
            list->sendFateFailed(*senders[0], 1002, 101, "", 0);
        }
    }
}

} // namespace
} // namespace zelmora::testing
