/*
 * Drives the web page screen as a member would and checks which links are obeyed as commands and
 * which are loaded. openPage makes the screen through the registry, pushes it and runs pending
 * work; command then clicks a link to the marker host on that page. The outcome is read from the
 * web view's request, the navigation stack, the recorded jumps, the alerts and the requests the
 * fake service received. Commands act on a page that is already loaded, so openPage comes first in
 * each test.
 */
#include "tests/Promotion/AdTestSupport.h"

#include "Promotion/AdScreens.h"
#include "Promotion/ZMAdMobWebViewController.h"
#include "Purchase/PurchaseViewController.h"
#include "Purchase/ServiceCenterViewController.h"

#include "kit/foundation/Format.h"
#include "kit/net/UrlEscaping.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/WebView.h"

namespace zelmora::testing {

namespace {

// The two addresses differ in port: pages come from 18082, commands go to 18084. The tests below
// need both halves, a page the application accepts and a link to the marker host.
const std::string kPage = "http://127.0.0.1:18082/mkt/summer.html";
const std::string kMarker = "http://127.0.0.1:18084/";

} // namespace

class ZMAdMobWebViewControllerTest : public PurchaseTest {
protected:
    ZMAdMobWebViewControllerTest()
    {
        registerAdScreens(ScreenRegistry::shared());
        // An empty screen opens here and its request is kept, so a test can read which product and
        // receiver the command passed on.
        ScreenRegistry::shared().registerScreen("GiftPackViewController", [this](const ScreenRequest& request) {
            giftPacks.push_back(request);
            return std::make_shared<ATViewController>();
        });
        kit::ui::WebPage summer;
        summer.title = "Summer party";
        kit::ui::WebView::setPage(kPage, summer);
    }
    // Pages are set on the WebView class, not on one view, so they would outlast the test if they
    // were not removed here.
    ~ZMAdMobWebViewControllerTest() override { kit::ui::WebView::removeAllPages(); }

    // toUid travels as the request's memberId and is the member the page's purchases are for; 0 is
    // passed when a test doesn't care.
    std::shared_ptr<ZMAdMobWebViewController> openPage(const std::string& address = kPage, uint32_t toUid = 0)
    {
        ScreenRequest request("ZMAdMobWebViewController");
        request.url = address;
        request.memberId = toUid;
        auto page = std::dynamic_pointer_cast<ZMAdMobWebViewController>(ScreenRegistry::shared().makeScreen(request));
        navigation->pushViewController(page, false);
        // Lets the load finish, so that callers get a page whose address and title are settled.
        run();
        return page;
    }
    static std::shared_ptr<kit::ui::WebView> web(ZMAdMobWebViewController& page)
    {
        return kit::testing::UiDriver(page.view()).findByType<kit::ui::WebView>();
    }
    // The page asks its web view to go to the marker host with `query`, as a link in it would.
    static void command(ZMAdMobWebViewController& page, const std::string& query)
    {
        web(page)->clickLink(kMarker + "?" + query);
        run();
    }
    // Gives an empty string when the web view has no request or the request has no URL, so a
    // comparison fails instead of dereferencing nothing.
    static std::string shownAddress(ZMAdMobWebViewController& page)
    {
        const auto& shown = web(page)->request();
        return shown && shown->url ? shown->url->absoluteString() : std::string();
    }

    std::vector<ScreenRequest> giftPacks;
};

TEST_F(ZMAdMobWebViewControllerTest, thePageLoadsAndItsTitleBecomesTheScreens)
{
    auto page = openPage();
    EXPECT_EQ(shownAddress(*page), kPage);
    EXPECT_EQ(page->title(), "Summer party");
    EXPECT_FALSE(kit::testing::UiDriver(page->view()).findByType<kit::ui::ActivityIndicatorView>())
        << "the spinner is gone once the page loaded";

    kit::ui::WebView::setPage(kPage + "?untitled", {});
    // The link goes to the page host, not the marker host, so it loads normally; only its missing
    // title is under test.
    web(*page)->clickLink(kPage + "?untitled");
    run();
    EXPECT_EQ(page->title(), "Summer party") << "an empty title leaves the screen's";
}

TEST_F(ZMAdMobWebViewControllerTest, jumpsInTheNewFormLeaveThePageAndInTheOldFormKeepIt)
{
    // An empty jump means that nothing may be recorded; staysOpen tells whether the page is still
    // on top afterwards.
    struct Case {
        const char* query;
        std::optional<Jump> jump;
        bool staysOpen;
    };
    // The new form has "go" and "link": a missing "go" gives -1 and a missing "link" gives no
    // value. An "action" selects the old form, where "iPhone_301" gives 301 and the parameter
    // joins "file" and "service_name", so it is an empty string when both are missing. An action
    // without "iPhone_" jumps nowhere, yet is still taken as a command.
    const Case cases[] = {
        { "cmd=jump&go=301&link=pay", Jump { 301, "pay" }, false },
        { "cmd=jump&link=pay", Jump { -1, "pay" }, false },
        { "cmd=jump", Jump { -1, std::nullopt }, false },
        { "cmd=jump&action=iPhone_301&file=pay&service_name=vip", Jump { 301, "pay&service_name=vip" }, true },
        { "cmd=jump&action=iPhone_301&service_name=vip", Jump { 301, "&service_name=vip" }, true },
        { "cmd=jump&action=iPhone_301", Jump { 301, "" }, true },
        { "cmd=jump&action=tab_301&file=pay", std::nullopt, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        appDelegate->jumps.clear();
        // A fresh page for each case, because a jump in the new form takes the previous one off
        // the stack.
        auto page = openPage();
        command(*page, c.query);
        EXPECT_EQ(appDelegate->jumps, c.jump ? std::vector<Jump> { *c.jump } : std::vector<Jump> {});
        EXPECT_EQ(navigation->topViewController() == page, c.staysOpen);
        EXPECT_EQ(shownAddress(*page), kPage) << "a command is never loaded";
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(ZMAdMobWebViewControllerTest, onlyTheServicesPagesCommandTheApplication)
{
    auto page = openPage();
    // Three near misses: the marker host without a command, the marker host with a command the
    // page does not carry out, and a jump command sent to another port.
    const std::vector<std::string> pages = { kMarker + "bridge", kMarker + "?cmd=sendsms&number=1&text=x",
        "http://127.0.0.1:18089/?cmd=jump&go=301" };
    for (const auto& loaded : pages) {
        web(*page)->clickLink(loaded);
        run();
        EXPECT_EQ(shownAddress(*page), loaded) << "loads like a page";
    }
    // A page on another host cannot command, even with the marker host's own address.
    kit::ui::WebView::setPage("http://pages.example/offer", {});
    auto foreign = openPage("http://pages.example/offer");
    command(*foreign, "cmd=jump&go=301");
    command(*foreign, "cmd=buy&productid=x&flag=0");
    EXPECT_TRUE(appDelegate->jumps.empty());
    EXPECT_FALSE(driver.isAlertShown()) << "no purchase to confirm";
    // Both commands were loaded as ordinary links, so the address of the second one is left
    // showing.
    EXPECT_EQ(shownAddress(*foreign), kMarker + "?cmd=buy&productid=x&flag=0");
}

TEST_F(ZMAdMobWebViewControllerTest, buyCommandsOpenTheirPagesAtOnce)
{
    auto page = openPage(kPage, 77);
    command(*page, "cmd=buy&type=giftpackb&zmpid=31&flag=0");
    ASSERT_EQ(giftPacks.size(), 1u);
    EXPECT_EQ(giftPacks[0].productId, 31);
    EXPECT_EQ(giftPacks[0].memberId, 77u) << "for the page's receiver";
    EXPECT_FALSE(buyer->purchaseingViewController());
    // Back to the first page, so that the next look at the top screen sees what the next command
    // opened.
    navigation->popToViewController(page, false);

    // The address is escaped because it has a "?" of its own and must arrive as one value inside
    // the command's query.
    command(*page, "cmd=buy&flag=1&url=" + kit::url::escapeParameterValue(kPage + "?next"));
    auto next = topScreen<ZMAdMobWebViewController>();
    ASSERT_TRUE(next && next != page);
    EXPECT_EQ(shownAddress(*next), kPage + "?next");
    command(*next, "cmd=buy&type=giftpackb&zmpid=32&flag=0");
    ASSERT_EQ(giftPacks.size(), 2u);
    EXPECT_EQ(giftPacks[1].memberId, 77u) << "the next page buys for the same receiver";
    navigation->popToViewController(page, false);

    // The same flag leads to two screens depending on channelID: the buy centre with the channel
    // the test starts with, the service centre once it is 7.
    command(*page, "cmd=buy&flag=3");
    EXPECT_TRUE(topScreen<PurchaseViewController>()) << "store channels buy in the buy centre";
    navigation->popToViewController(page, false);
    ShareData::sharedInstance().deviceInfo()->channelID = 7;
    command(*page, "cmd=buy&flag=3");
    EXPECT_TRUE(topScreen<ServiceCenterViewController>()) << "the others pay on the web";
}

TEST_F(ZMAdMobWebViewControllerTest, aPurchaseWaitsForTheMembersConfirmation)
{
    auto page = openPage(kPage, 77);
    // In the format "%%" yields one percent sign, so the link carries "10%20stamps" and "%240.99",
    // which decode to "10 stamps" and "$0.99".
    command(*page,
        kit::format("cmd=buy&productid=%@&name=10%%20stamps&price=%%240.99&flag=0&statid=ad_summer", kStamps));
    EXPECT_FALSE(page->purchaseingViewController()) << "nothing is charged before the member says so";
    EXPECT_EQ(alertTitle(), text("admob_buy_confirm_title"));
    // A second purchase arrives while the first question is still open. One press of Cancel must
    // then leave no purchase running and no request to kBuyPath.
    command(*page, "cmd=buy&productid=other&flag=2");
    ASSERT_TRUE(driver.pressAlertButton(text("cancel")));
    run();
    EXPECT_FALSE(page->purchaseingViewController());
    EXPECT_TRUE(fake.requestsTo(kBuyPath).empty());

    // Asks again after the refusal: an earlier Cancel must not block a later purchase.
    command(*page, kit::format("cmd=buy&productid=%@&flag=2", kStamps));
    ASSERT_TRUE(driver.pressAlertButton(text("admob_buy_confirm_ok")));
    run();
    ASSERT_TRUE(page->purchaseingViewController());
    // The static cast is unchecked and relies on the page keeping a PurchaseEngine here; the
    // ASSERT above only rules out null.
    EXPECT_EQ(std::static_pointer_cast<PurchaseEngine>(page->purchaseingViewController())->toUid(), 77u);
    EXPECT_TRUE(overlayShown());
}

} // namespace zelmora::testing
