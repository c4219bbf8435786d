/*
 * Checks the buy centre, the detail page of a product group and the splitting of product names.
 * Replies are set on the fake service, screens are pushed, and the rows or header are then read
 * back as drawn texts. The first test builds on its own steps: the list stored by the successful
 * load is what the later refused load falls back to. The header tests compare what is shown before
 * and after a reply or a purchase notification, so their order of push, run() and check matters.
 */
#include "tests/Purchase/PurchaseTestSupport.h"

#include "Purchase/ProductCellView.h"
#include "Purchase/PurchaseCellView.h"
#include "Purchase/PurchaseDetailViewController.h"
#include "Purchase/PurchaseHeaderView.h"
#include "Purchase/PurchaseInfo.h"
#include "Purchase/PurchaseViewController.h"

#include "kit/foundation/Format.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

using kit::testing::FakeReply;

namespace zelmora::testing {

namespace {

// The second group has a description and an empty product list, so it also shows that a group
// without products still gets its row.
constexpr const char* kTwoGroups = R"({"retcode":1,"info":[
    {"type":"stamp","name":"Stamps","list":[{"productid":"com.zelmora.client.stamp.10","name":"10 stamps","price":"$0.99"}]},
    {"type":"diamond","name":"Diamond","descs":"First in every list","list":[]}]})";

// The groups' names as their rows show them, under the banner's section.
std::vector<std::string> groupNames(PurchaseViewController& screen)
{
    std::vector<std::string> names;
    // A missing table ends the loop at once and gives an empty list, which fails the comparison in
    // the test instead of crashing.
    auto table = kit::testing::UiDriver(screen.view()).findByType<kit::ui::TableView>();
    for (int row = 0; table && row < table->numberOfRowsInSection(1); ++row) {
        auto group = kit::testing::UiDriver(table->cellForRowAtIndexPath({ 1, row })).findByType<PurchaseCellView>();
        auto texts = group ? kit::testing::UiDriver::textsOf(*group) : std::vector<std::string> {};
        // Takes the first text of the row as the group's name. The "(no row)" entry keeps later
        // names at their own positions when one row can't be read.
        names.push_back(texts.empty() ? "(no row)" : texts.front());
    }
    return names;
}

} // namespace

// Adds the opening of the buy centre with a jump code and a detail type, both of which travel in
// the screen request.
class BuyCentreTest : public PurchaseTest {
protected:
    // Whether the view shows `line` among the texts it drew.
    static bool drawn(const kit::ui::View& view, const std::string& line)
    {
        auto texts = kit::testing::UiDriver::textsOf(view);
        // Compares whole texts, so a line that only contains the wanted words does not count.
        return std::find(texts.begin(), texts.end(), line) != texts.end();
    }

    std::shared_ptr<PurchaseViewController> openBuyCentre(int adType = 3, const std::string& detailType = {})
    {
        ScreenRequest request("PurchaseViewController");
        request.adType = adType;
        request.detailType = detailType;
        auto buyCentre = std::dynamic_pointer_cast<PurchaseViewController>(ScreenRegistry::shared().makeScreen(request));
        navigation->pushViewController(buyCentre, false);
        run();
        return buyCentre;
    }
    std::string tipOf(const ATViewController& shown) const { return shownTip(&shown); }
};

// The service's list first; without it the member's last list; without that the shipped one.
TEST_F(BuyCentreTest, groupsComeFromTheReplyThenTheMembersCacheThenTheBundle)
{
    // Nothing has been stored for this member yet, so the three names expected below can't come
    // from a cache.
    fake.respond("POST", "/app.php", FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet));
    auto offline = openBuyCentre();
    EXPECT_EQ(groupNames(*offline), (std::vector<std::string> { "Stamps", "Mobile package", "Diamond membership" }));
    EXPECT_FALSE(tipOf(*offline).empty()) << "the error shows";
    navigation->popToRootViewControllerAnimated(false);

    // A good reply replaces the shipped list on screen and is also written to the member's cache,
    // which the refused load further down relies on.
    fake.respond("POST", "/app.php", kTwoGroups);
    auto online = openBuyCentre();
    EXPECT_EQ(groupNames(*online), (std::vector<std::string> { "Stamps", "Diamond" }));
    auto cache = PurchaseViewController::cachedListPath();
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->filename(), "purchase_m_en_1.plist");
    navigation->popToRootViewControllerAnimated(false);

    // A refusal is treated like a lost connection: the two stored groups appear, not the three
    // shipped ones.
    fake.respond("POST", "/app.php", R"({"retcode":-4})");
    EXPECT_EQ(groupNames(*openBuyCentre()), (std::vector<std::string> { "Stamps", "Diamond" }));
    navigation->popToRootViewControllerAnimated(false);

    ShareData::sharedInstance().deviceInfo()->channelID = 4; // Another channel keeps its own list.
    // The refusal is still in force and nothing was stored for channel 4, so the three shipped
    // groups come back. Two groups here would mean that the channels share a cache.
    EXPECT_EQ(groupNames(*openBuyCentre()).size(), 3u);

    // This is the request of the first, offline opening; the front of the list is the oldest.
    auto request = fake.requestsTo("/app.php").front();
    EXPECT_NE(request.body.find("interceptPro"), std::string::npos) << request.body;
    EXPECT_NE(request.body.find("recommendProductList"), std::string::npos);
}

TEST_F(BuyCentreTest, jumpCodesOfAGroupOpenItOnceTheListHasCome)
{
    fake.respond("POST", "/app.php", kTwoGroups);
    // The code 306 leads to the diamond group although the detail type says "stamp", so the code
    // takes precedence. The returned screen is not needed, because the detail page lies on top of
    // it.
    openBuyCentre(306, "stamp");
    auto detail = topScreen<PurchaseDetailViewController>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->title(), "Diamond");
    EXPECT_TRUE(drawn(*shownOn<PurchaseHeaderView>(detail), text("buy_detail_header"))) << "a service page";

    navigation->popToRootViewControllerAnimated(false);
    // kTwoGroups holds no "golden" group, and the buy centre itself stays the top screen.
    auto stays = openBuyCentre(3, "golden");
    EXPECT_EQ(navigation->topViewController(), stays);
}

TEST_F(BuyCentreTest, stampsHeaderAndItsReloadAfterAPurchase)
{
    fake.respond("POST", "/app.php", kTwoGroups);
    fake.respond("GET", "/mobile/stampnum.php", R"({"retcode":1,"num":12})");
    auto buyCentre = openBuyCentre();
    EXPECT_TRUE(drawn(*shownOn<PurchaseHeaderView>(buyCentre), kit::format(text("buy_stamps_has_f").c_str(), 12)));
    EXPECT_EQ(fake.requestsTo("/mobile/stampnum.php").back().query, "uid=4242&token=t1");

    // Set before the notification, so that the reload reads 22. A header still showing 12 would
    // mean that the count was not fetched again.
    fake.respond("GET", "/mobile/stampnum.php", R"({"retcode":1,"num":22})");
    // Carries a boxed product, here an empty one; the header's reload does not need its details.
    kit::NotificationCenter::defaultCenter().post(kInAppPurchaseManagerTransactionSucceededNotification,
        kit::Boxed<std::shared_ptr<ProductInfo>>::create(std::make_shared<ProductInfo>()));
    run();
    EXPECT_EQ(fake.requestsTo("/mobile/stampnum.php").size(), 2u);
    EXPECT_TRUE(drawn(*shownOn<PurchaseHeaderView>(buyCentre), kit::format(text("buy_stamps_has_f").c_str(), 22)));
}

TEST_F(BuyCentreTest, servicePageHeaderShowsTheEndOfThePagesService)
{
    struct Case {
        const char* name;
        const char* reply;
        std::string expiry; // Empty: the header stays as it was.
    };
    // In the first case service 41 comes first with a later date, yet the end of service 40 is
    // expected. The diamond page thus picks its service by id and not by position. The other two
    // cases use the right id and fail on the date's form or on the code.
    const Case cases[] = {
        { "refusal -2 read as an answer", R"({"retcode":-2,"list":{"service":[{"service_id":41,"expiry_time":"2027-03-01 00:00:00"},
            {"service_id":40,"expiry_time":"2027-01-31 23:59:59"}]}})", "2027-01-31" },
        { "a short date is no date", R"({"retcode":1,"list":{"service":[{"service_id":40,"expiry_time":"2027-1-1"}]}})", "" },
        { "another code", R"({"retcode":0,"list":{"service":[{"service_id":40,"expiry_time":"2027-01-31 23:59:59"}]}})", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake.respond("POST", "/app.php", c.reply);
        PurchaseInfo group;
        group.type = "diamond";
        group.name = "Diamond";
        auto detail = PurchaseDetailViewController::create();
        // The group is set before the push, so the page knows its type when it loads and builds
        // its header.
        detail->setGroup(group);
        navigation->pushViewController(detail, false);
        // Taken between the push and run(), while the reply has not been handled yet. It is the
        // header that the later one is compared with.
        auto before = shownOn<PurchaseHeaderView>(detail);
        run();
        // Both sides are booleans. Without an expected date, the check makes sure that the line is
        // not drawn with an empty date in it.
        EXPECT_EQ(drawn(*shownOn<PurchaseHeaderView>(detail),
                      kit::format(text("account_service_left_format").c_str(), c.expiry)),
            !c.expiry.empty());
        // Compares the objects themselves: a date brings a new header view, while a reply without
        // a usable date leaves the first one in place.
        EXPECT_EQ(shownOn<PurchaseHeaderView>(detail) != before, !c.expiry.empty());
        // The header is 51 high without the date line and 78 with it.
        EXPECT_EQ(shownOn<PurchaseHeaderView>(detail)->frame().height(), c.expiry.empty() ? 51 : 78);
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(BuyCentreTest, productNameWithALeadingNumberIsSplit)
{
    using Split = std::pair<std::string, std::string>;
    // The space stays with the second part, so joining the two parts gives the full name again.
    EXPECT_EQ(ProductCellView::splitName("30 stamps"), (Split { "30", " stamps" }));
    EXPECT_EQ(ProductCellView::splitName("Diamond"), (Split { "", "Diamond" }));
    // A leading 0 is not split off; the whole name goes into the second part, as it does for a
    // name without a number.
    EXPECT_EQ(ProductCellView::splitName("0 days"), (Split { "", "0 days" }));
}

} // namespace zelmora::testing
