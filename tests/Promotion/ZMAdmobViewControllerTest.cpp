/*
 * Checks the banner that shows a single ad, as text or as an image, and what a tap on it does.
 * banner sets the reply, makes the banner through SingleAdBanner, adds its view to the host's and
 * starts the pull; tapAt then touches it at a chosen distance from the left. Results show in the
 * host's list of events, the recorded jumps and requests, and the top of the navigation stack.
 * That stack is the window's root, because web ads open their page on it.
 */
#include "tests/Promotion/AdTestSupport.h"

#include "Handoff/SingleAdBanner.h"
#include "Promotion/AdScreens.h"
#include "Promotion/ZMAdMobWebViewController.h"
#include "Promotion/ZMAdmobViewController.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/WebView.h"

namespace zelmora::testing {

namespace {

constexpr const char* kAdmobPull = "/mkt/appyxwz";
constexpr const char* kAdmobClick = "/mkt/adviewclk";
// An ad of the "view" kind with both file and service_name: a tap should jump to 301 with
// "pay&service_name=vip", and 0000FF should turn the text blue.
constexpr const char* kTextAd = R"({"retcode":1,"status":"show","showType":2,"ad_id":401,"content":"Send a gift",
    "link_color":"0000FF","actionType":"view","target":"action=iPhone_301&file=pay&service_name=vip"})";

// One object is both the screen around the banner and its delegate, which is why banner passes
// host twice.
class AdmobHost : public ATViewController, public ZMAdMobDelegate {
public:
    void adRequestFinished() override { events.push_back("finished"); }
    void adViewCanceled() override { events.push_back("canceled"); }
    std::vector<std::string> events;
};

} // namespace

class ZMAdmobViewControllerTest : public AdTest {
protected:
    ZMAdmobViewControllerTest()
    {
        registerAdScreens(ScreenRegistry::shared());
        appDelegate->m_window->setRootViewController(navigation);
        run();
    }
    // The factory is set on the class and would outlive the test, so an empty one takes its place.
    ~ZMAdmobViewControllerTest() override { SingleAdBanner::setFactory({}); }

    // A banner of position 4 in `mode`, placed over the host's view, after a pull answered with `reply`.
    std::shared_ptr<ZMAdmobViewController> banner(int mode, const std::string& reply)
    {
        fake.respond("GET", kAdmobPull, reply);
        // The cast is unchecked: it relies on the registered factory making a
        // ZMAdmobViewController for both modes.
        auto made = std::static_pointer_cast<ZMAdmobViewController>(SingleAdBanner::make({ mode, 4, host, host, nullptr }));
        made->bannerView()->setFrame({ 0, 100, 320, 40 });
        host->view()->addSubview(made->bannerView());
        made->startRequest();
        run();
        return made;
    }
    void tapAt(ZMAdmobViewController& shown, double x)
    {
        // One point wide and as high as the banner, so x alone decides which part of the banner is
        // hit.
        auto tapArea = kit::ui::View::create({ x, 0, 1, 40 });
        shown.view()->addSubview(tapArea); // A point of the banner to tap at; the banner's recognizer hears it.
        ASSERT_TRUE(driver.tap(tapArea));
        // Removed before pending work runs, so the banner's own views are all that is left when
        // the tap's effects are looked at.
        tapArea->removeFromSuperview();
        run();
    }

    // The ad's text as the banner shows it.
    static std::shared_ptr<kit::ui::Label> label(ZMAdmobViewController& shown)
    {
        return kit::testing::UiDriver(shown.view()).findByType<kit::ui::Label>();
    }

    std::shared_ptr<AdmobHost> host = std::make_shared<AdmobHost>();
    std::shared_ptr<kit::ui::NavigationController> navigation = kit::ui::NavigationController::create(host);
};

TEST_F(ZMAdmobViewControllerTest, oneAdIsPulledForThePositionAndShownAsText)
{
    auto shown = banner(SingleAdBanner::kTextMode, kTextAd);
    ASSERT_EQ(fake.requestsTo(kAdmobPull).size(), 1u);
    // The whole query is compared, so the order of the parameters counts too. Position 4 becomes
    // "iPhone_4".
    EXPECT_EQ(fake.lastRequest().query, "location=iPhone_4&clientVer=4.2&clientID=11&channelID=1&uid=4242&product=1"
                                        "&token=t1&platform=0&screenWidth=320&screenHeight=568");
    EXPECT_EQ(host->events, (std::vector<std::string> { "finished" }));
    EXPECT_EQ(label(*shown)->text(), "Send a gift");
    EXPECT_EQ(label(*shown)->textColor(), kit::ui::Color::rgb255(0, 0, 255));

    fake.clear();
    signOut();
    shown->startRequest();
    // Signs the member in again, so that clientID 25 is the one thing left to hold back the second
    // pull. Without this line the visitor rule would hide a failure of the edition rule.
    ShareData::sharedInstance().curUserInfo()->uid = kMe;
    ShareData::sharedInstance().deviceInfo()->clientID = 25;
    shown->startRequest();
    EXPECT_EQ(fake.requestCount(), 0u) << "no pull for visitors or the ad-free edition";
}

TEST_F(ZMAdmobViewControllerTest, repliesSetTheStateAndTellTheHost)
{
    struct Case {
        const char* reply;
        std::vector<std::string> events;
        const char* text;
    };
    // A reply without retcode counts as failed and tells the host nothing. A successful one
    // without "show" cancels. An unknown showType still finishes, but leaves the text empty.
    const Case cases[] = {
        { R"({"status":"show","showType":2,"content":"x"})", {}, "" }, // retcode defaults to -1.
        { R"({"retcode":1,"status":"hide"})", { "canceled" }, "" },
        { R"({"retcode":1,"showType":2,"content":"x"})", { "canceled" }, "" }, // No status: not shown.
        { R"({"retcode":1,"status":"show","showType":2,"content":"Hi","link_color":"blue"})", { "finished" }, "Hi" },
        { R"({"retcode":1,"status":"show","showType":7})", { "finished" }, "" }, // The mode stays text.
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        host->events.clear();
        auto shown = banner(SingleAdBanner::kTextMode, c.reply);
        EXPECT_EQ(host->events, c.events);
        EXPECT_EQ(label(*shown)->text(), c.text);
        // The same colour is expected in all the cases: four carry no link_color, and "blue" is
        // not a hexadecimal value.
        EXPECT_EQ(label(*shown)->textColor(), kit::ui::Color::rgb255(168, 141, 72))
            << "an unparseable colour keeps the label's";
    }
}

TEST_F(ZMAdmobViewControllerTest, imageAdsShowOnceTheirImageArrivesAndCloseAtTheRightEdge)
{
    // Set before the banner is made, because the picture is fetched during the run inside banner.
    fake.respond("GET", "/ad.png", kit::testing::FakeReply::bytes(pngBytes(), "image/png"));
    auto shown = banner(SingleAdBanner::kImageMode,
        R"({"retcode":1,"status":"show","showType":1,"link_img":")" + ServiceHosts::shared().webHost
            + R"(/ad.png","actionType":"view","target":"action=iPhone_301"})");
    EXPECT_EQ(host->events, (std::vector<std::string> { "finished" }));
    auto picture = kit::testing::UiDriver(shown->view()).findByType<kit::ui::ImageView>();
    ASSERT_TRUE(picture);
    EXPECT_TRUE(picture->image());

    // 300 lies in the closing strip at the right edge and 260 lies to the left of it. The first
    // tap must cancel without a jump, the second must follow the ad.
    tapAt(*shown, 300);
    EXPECT_EQ(host->events.back(), "canceled");
    EXPECT_TRUE(appDelegate->jumps.empty());
    tapAt(*shown, 260);
    // The target has neither file nor service_name, so the parameter is an empty string, not a
    // missing value.
    EXPECT_EQ(appDelegate->jumps, (std::vector<Jump> { { 301, "" } }));
}

TEST_F(ZMAdmobViewControllerTest, viewAdsReportTheClickAndOpenTheirScreen)
{
    auto shown = banner(SingleAdBanner::kTextMode, kTextAd);
    // The delay of 30 s keeps the second pull waiting, so that the tap comes while it is still
    // running. The ad of the first pull is still the one shown.
    fake.respond("GET", kAdmobPull, kit::testing::FakeReply::json(kTextAd).after(30));
    shown->startRequest();
    ASSERT_EQ(fake.pendingCount(), 1u);
    tapAt(*shown, 300); // The right edge of a text banner is part of the ad.
    EXPECT_EQ(fake.pendingCount(), 0u) << "the report stopped the pull still running";
    auto clicks = fake.requestsTo(kAdmobClick);
    ASSERT_EQ(clicks.size(), 1u);
    // The report names the position and the ad, here 401 from kTextAd, and carries fewer
    // parameters than the pull.
    EXPECT_EQ(clicks[0].query, "location=iPhone_4&uid=4242&product=1&token=t1&ad_id=401");
    EXPECT_EQ(appDelegate->jumps, (std::vector<Jump> { { 301, "pay&service_name=vip" } }));
    // Passes the time at which the stopped pull would have been answered; a second "finished"
    // would show that it was still alive.
    advance(30);
    EXPECT_EQ(host->events, (std::vector<std::string> { "finished" }));
}

TEST_F(ZMAdmobViewControllerTest, webAdsOpenTheMarketingPageWithoutAReport)
{
    auto shown = banner(SingleAdBanner::kTextMode,
        R"({"retcode":1,"status":"show","showType":2,"content":"Party","actionType":"www","target":"http://127.0.0.1:18082/mkt/summer.html"})");
    // The bar is hidden first, so that finding it visible later proves that opening the page
    // brought it back.
    navigation->setNavigationBarHidden(true, false);
    tapAt(*shown, 100);
    // The cast gives null if the top screen is of another kind, for instance when the host itself
    // is still on top.
    auto page = std::dynamic_pointer_cast<ZMAdMobWebViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(fake.requestsTo(kAdmobClick).empty());
    EXPECT_TRUE(appDelegate->jumps.empty());
}

// The page runs inside the application, as jump code 11's does, and takes the same addresses.
TEST_F(ZMAdmobViewControllerTest, webAdsOpenOnlyPagesOfTheServicesOwnHosts)
{
    const std::string webHost = ServiceHosts::shared().webHost;
    // An empty opened means that the tap must leave no web page on top.
    struct Case {
        std::string target;
        std::optional<std::string> opened;
    };
    const Case cases[] = {
        { webHost + "/mkt/summer.html?a=1", webHost + "/mkt/summer.html?a=1" },
        { "127.0.0.1:18085/ad/page.html", "http://127.0.0.1:18085/ad/page.html" }, // The ad host, scheme supplied.
        { "HTTP://127.0.0.1:18082/x.html", "HTTP://127.0.0.1:18082/x.html" },
        { "http://evil.test/mkt/summer.html", std::nullopt },
        { "http://127.0.0.1:18099/mkt/summer.html", std::nullopt }, // Another port.
        { "file:///etc/passwd", std::nullopt },
        { "javascript:alert(1)", std::nullopt },
        { "", std::nullopt },
    };
    // Each case goes back to the root first; otherwise a page opened by the case before would
    // still be on top and pass for a new one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        (void)navigation->popToRootViewControllerAnimated(false);
        run();
        // Built as a value and then dumped, so that the target is escaped properly as JSON
        // whatever characters it has.
        kit::Value reply { { "retcode", 1 }, { "status", "show" }, { "showType", 2 }, { "content", "Party" },
            { "actionType", "www" }, { "target", c.target } };
        auto shown = banner(SingleAdBanner::kTextMode, reply.dump());
        tapAt(*shown, 100);
        auto page = std::dynamic_pointer_cast<ZMAdMobWebViewController>(navigation->topViewController());
        // Stops the test on a mismatch, so past the null check below both the page and c.opened
        // are known to be there.
        ASSERT_EQ(page != nullptr, c.opened.has_value());
        if (!page)
            continue;
        auto web = kit::testing::UiDriver(page->view()).findByType<kit::ui::WebView>();
        ASSERT_TRUE(web);
        // front() on an empty list is undefined, so this has to stop the test before the next
        // line.
        ASSERT_FALSE(web->startedRequests().empty());
        // The first request is the one made when the page opened, whatever the web view may have
        // started afterwards.
        EXPECT_EQ(web->startedRequests().front().url->absoluteString(), *c.opened);
    }
}

} // namespace zelmora::testing
