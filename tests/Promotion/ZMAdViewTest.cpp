/*
 * Checks the banner that pages through several ads: its page layout, timed slide, taps, close area
 * and the moments it tells its host to show or quit. bannerFor sets the pull's reply, makes the
 * banner through AdBanner, puts it in the window, starts the request and runs until the reply is
 * handled. The reply must be set before that run. Later behaviour is reached with advance, which
 * moves time on for slides and for the next pull. Host keeps the callbacks in order, so tests
 * clear its list before the step they measure.
 */
#include "tests/Promotion/AdTestSupport.h"

#include "Handoff/AdBanner.h"
#include "Handoff/ScreenRegistry.h"
#include "Promotion/AdScreens.h"
#include "Promotion/ZMAd.h"
#include "Promotion/ZMAdView.h"

#include "kit/foundation/Format.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ScrollView.h"

namespace zelmora::testing {

namespace {

constexpr const char* kAdViewPull = "/mkt/appyxwz";
constexpr const char* kAdViewClick = "/mkt/adviewclk";

class Host : public ZMAdViewDelegate {
public:
    void adViewIsReadyToShow() override { events.push_back("show"); }
    void adViewIsReadyToQuit() override { events.push_back("quit"); }
    std::vector<std::string> events;
};

// The id also goes into the target, so a jump tells which ad was tapped: textAd(1, "A") points to
// "action=iPhone_301&file=f1".
std::string textAd(int id, const std::string& content, int go = 301)
{
    return kit::format(R"({"ad_id":%d,"showType":2,"content":"%@","target":"action=iPhone_%d&file=f%d"})", id, content, go, id);
}

// Joins the entries with commas and puts none before the first; an empty vector gives an empty
// adlist.
std::string reply(const std::vector<std::string>& ads)
{
    std::string list;
    for (const auto& ad : ads)
        list += (list.empty() ? "" : ",") + ad;
    return R"({"retcode":1,"status":"show","adlist":[)" + list + "]}";
}

} // namespace

class ZMAdViewTest : public AdTest {
protected:
    std::shared_ptr<ZMAdView> bannerFor(int32_t adTag, const std::string& ads)
    {
        fake.respond("GET", kAdViewPull, ads);
        registerAdScreens(ScreenRegistry::shared());
        // The banner is 320 wide, which makes each page 320 wide too; the offsets in the tests
        // below are multiples of that.
        auto made = AdBanner::make({ { 0, 0, 320, 83 }, adTag, host });
        // Gives null if the factory made another kind of banner.
        auto banner = std::dynamic_pointer_cast<ZMAdView>(made);
        appDelegate->m_window->addSubview(banner);
        banner->startRequest();
        run();
        return banner;
    }
    // The content of each page, left to right.
    static std::vector<std::string> pages(const std::shared_ptr<ZMAdView>& banner)
    {
        std::vector<std::string> contents;
        for (const auto& cell : adPages(banner))
            contents.push_back(cell->adInfo()->content);
        return contents;
    }
    // A failed ASSERT in here leaves only this helper, so the calling test goes on. A page number
    // beyond the last makes at() throw.
    void tapAd(const std::shared_ptr<ZMAdView>& banner, size_t page)
    {
        ASSERT_TRUE(driver.tap(adPages(banner).at(page)->viewWithTag(ZMAdCell::kTapButtonTag)));
        run();
    }

    // The page the banner shows, counted from the leftmost.
    static int shownPage(const std::shared_ptr<ZMAdView>& banner)
    {
        auto scroll = kit::testing::UiDriver(banner).findByType<kit::ui::ScrollView>();
        // The cast drops the fraction, so a banner halfway between two pages, at 480 / 320 = 1.5,
        // counts as page 1.
        return int(scroll->contentOffset().x / scroll->bounds().width());
    }

    std::shared_ptr<Host> host = std::make_shared<Host>();
};

TEST_F(ZMAdViewTest, twoAdsPageWithCopiesAndSlideEveryFiveSeconds)
{
    auto banner = bannerFor(0, reply({ textAd(1, "A"), textAd(2, "B") }));
    // A copy of the last ad stands before the first and a copy of the first after the last. Two
    // ads thus give four pages, 1280 wide in total, and the banner starts on page 1, the real A.
    EXPECT_EQ(pages(banner), (std::vector<std::string> { "B", "A", "B", "A" }));
    EXPECT_EQ(kit::testing::UiDriver(banner).findByType<kit::ui::ScrollView>()->contentSize().width, 4 * 320.0);
    EXPECT_EQ(adPages(banner)[2]->frame(), kit::ui::Rect(640, 0, 320, 83));
    EXPECT_EQ(shownPage(banner), 1);
    EXPECT_FALSE(host->events.empty());
    EXPECT_EQ(host->events.back(), "show");

    // The two steps add up to exactly 5 s, which pins the slide to that moment and not earlier.
    advance(4.9);
    EXPECT_EQ(shownPage(banner), 1);
    advance(0.1);
    EXPECT_EQ(shownPage(banner), 2);
    // B is on page 2 and page 3 holds the copy of A; the banner has to come to rest on the real A,
    // page 1.
    advance(5);
    EXPECT_EQ(shownPage(banner), 1) << "from the last ad back to the first";
}

TEST_F(ZMAdViewTest, aSwipePastEitherEndLandsOnTheAdItCopies)
{
    auto banner = bannerFor(0, reply({ textAd(1, "A"), textAd(2, "B"), textAd(3, "C") }));
    auto scroll = kit::testing::UiDriver(banner).findByType<kit::ui::ScrollView>();
    // The pages are C, A, B, C, A. Offset 0 is the copy of C, and C itself is page 3, at 3 * 320 =
    // 960.
    ASSERT_TRUE(driver.drag(scroll, { { 250, 0 }, { 150, 0 } }, 0.05, kit::ui::Point { 0, 0 }));
    advance(1);
    EXPECT_EQ(shownPage(banner), 3) << "the copy of C gave way to C";
    EXPECT_EQ(scroll->contentOffset().x, 960);

    // The same at the other end: 1280 is 4 * 320, the copy of A, and the real A is page 1.
    ASSERT_TRUE(driver.drag(scroll, { { 1050, 0 }, { 1150, 0 } }, 0.05, kit::ui::Point { 1280, 0 }));
    advance(1);
    EXPECT_EQ(shownPage(banner), 1) << "the copy of A gave way to A";

    // With the second already passed this makes about 4.5 s since the swipe, still under 5; the
    // next second crosses it.
    advance(3.5);
    EXPECT_EQ(shownPage(banner), 1) << "the slide waits 5 s after the last movement";
    advance(1);
    EXPECT_EQ(shownPage(banner), 2);
}

TEST_F(ZMAdViewTest, oneAdIsOnePageThatStaysPut)
{
    auto banner = bannerFor(0, reply({ textAd(1, "A") }));
    EXPECT_EQ(pages(banner), (std::vector<std::string> { "A" }));
    EXPECT_EQ(host->events, (std::vector<std::string> { "show" }));
    // Long enough for six slides, had there been a second page to go to.
    advance(30);
    EXPECT_EQ(shownPage(banner), 0);
    tapAd(banner, 0);
    EXPECT_EQ(appDelegate->jumps, (std::vector<Jump> { { 301, "f1&" } }));
}

TEST_F(ZMAdViewTest, tapsAreReportedAndFollowedExceptToTheHostItself)
{
    struct Case {
        int32_t adTag;
        int go;
        bool follows;
    };
    // The pairs 303 and 304, and 399 and 400, mark the edges of the codes that adTag 3 does not
    // follow. Code 0 is followed from adTag 7 but not from adTag 0, where it equals the tag.
    const Case cases[] = {
        { 0, 301, true },
        { 301, 301, false }, // The ad points at the screen it is shown in.
        { 3, 304, false },   // The buy centre's own groups.
        { 3, 399, false },
        { 3, 303, true },
        { 3, 400, true },
        { 7, 0, true },      // No jump code: the first tab.
        { 0, 0, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kit::format("adTag %d, go %d", c.adTag, c.go));
        // Jumps and requests add up over the loop, so both records are emptied before the counts
        // of a new case.
        appDelegate->jumps.clear();
        fake.clear();
        auto banner = bannerFor(c.adTag, reply({ textAd(5, "A", c.go) }));
        tapAd(banner, 0);
        // The click is reported even when the jump is not followed.
        EXPECT_EQ(fake.requestsTo(kAdViewClick).size(), 1u);
        EXPECT_EQ(appDelegate->jumps.size(), c.follows ? 1u : 0u);
        banner->removeFromSuperview();
    }
}

TEST_F(ZMAdViewTest, theCloseAreaClosesOnlyAClosableBanner)
{
    auto banner = bannerFor(0, reply({ textAd(1, "A") }));
    // The close area is the last subview, so it lies above the pages and gets the taps on the
    // rightmost 50 of the 320 points.
    auto closeArea = banner->subviews().back();
    EXPECT_EQ(closeArea->frame(), kit::ui::Rect(270, 0, 50, 83));
    host->events.clear();
    banner->setIsCanClosed(false);
    ASSERT_TRUE(driver.tap(closeArea));
    EXPECT_TRUE(host->events.empty());
    EXPECT_EQ(fake.requestsTo(kAdViewClick).size(), 0u) << "the close area is no part of the ad";
    banner->setIsCanClosed(true);
    ASSERT_TRUE(driver.tap(closeArea));
    EXPECT_EQ(host->events, (std::vector<std::string> { "quit" }));
}

TEST_F(ZMAdViewTest, aNewListQuitsThenShowsAgain)
{
    auto banner = bannerFor(0, reply({ textAd(1, "A"), textAd(2, "B") }));
    host->events.clear();
    // The new reply has to be in place before time moves on, because the banner pulls again by
    // itself within the 600 s.
    fake.respond("GET", kAdViewPull, reply({ textAd(3, "C") }));
    advance(600);
    ASSERT_FALSE(host->events.empty());
    EXPECT_EQ(host->events.front(), "quit");
    EXPECT_EQ(host->events.back(), "show");
    // A single ad has no copies around it, so the two-ad layout must be gone completely.
    EXPECT_EQ(pages(banner), (std::vector<std::string> { "C" }));

    host->events.clear();
    fake.respond("GET", kAdViewPull, R"({"retcode":1,"status":"hidden"})");
    advance(600);
    EXPECT_EQ(host->events, (std::vector<std::string> { "quit", "quit" })) << "withdrawn ads take the banner away";
}

TEST_F(ZMAdViewTest, imageAdsAreReadyOnceTheirPictureArrives)
{
    // Pictures are requested while bannerFor runs, so their replies have to be set before it is
    // called.
    fake.respond("GET", "/a.png", kit::testing::FakeReply::bytes(pngBytes(), "image/png"));
    fake.respond("GET", "/missing.png", kit::testing::FakeReply::bytes("nope", "text/plain", 404));
    auto image = [](int id, const char* path) {
        return kit::format(R"({"ad_id":%d,"showType":1,"imageUrl":"%@%@"})", id, ServiceHosts::shared().webHost, path);
    };
    auto banner = bannerFor(0, reply({ image(1, "/a.png") }));
    EXPECT_EQ(host->events, (std::vector<std::string> { "show" }));
    // Looks for an image view that has an image, since finding a view without one would prove
    // nothing.
    EXPECT_TRUE(kit::testing::UiDriver(banner).find([](const kit::ui::View& view) {
        auto picture = dynamic_cast<const kit::ui::ImageView*>(&view);
        return picture && picture->image();
    })) << "the page shows the picture";

    // Each list pairs one ad that can be shown with one that cannot: a picture answered with 404,
    // or a showType that is neither text nor image.
    const std::vector<std::string> unreadyLists = { reply({ image(1, "/a.png"), image(2, "/missing.png") }),
        reply({ textAd(1, "A"), R"({"ad_id":9,"showType":3})" }) };
    for (const auto& unready : unreadyLists) {
        host->events.clear();
        auto other = bannerFor(0, unready);
        EXPECT_EQ(host->events, std::vector<std::string> {}) << "one page that never gets ready keeps the banner back";
    }
}

} // namespace zelmora::testing
