/*
 * Follows the ad line on the More page through one full round: it is shown, tapped, then withdrawn
 * by a second reply, with the header and the photo strip measured in both states.
 */
#include "tests/Promotion/AdTestSupport.h"

#include "Handoff/SingleAdBanner.h"
#include "More/MorePhotoStrip.h"
#include "More/MoreViewController.h"
#include "Promotion/AdScreens.h"

#include "kit/ui/NavigationController.h"

namespace zelmora::testing {

// The More page's header makes room for the ad's line while it shows, and closes up when it goes.
TEST_F(AdTest, theMorePageLaysItsHeaderOutAroundTheAd)
{
    registerAdScreens(ScreenRegistry::shared());
    ShareData::sharedInstance().curUserInfo()->hasAvatar = true;
    fake.respond("GET", "/mkt/appyxwz", R"({"retcode":1,"status":"show","showType":2,"content":"A gift says more",
        "actionType":"view","target":"action=iPhone_301"})");
    auto hub = MoreViewController::create();
    appDelegate->m_window->setRootViewController(kit::ui::NavigationController::create(hub));
    run();
    EXPECT_NE(fake.requestsTo("/mkt/appyxwz").front().query->find("location=iPhone_4&"), std::string::npos);
    auto adBanner = kit::testing::UiDriver(hub->view()).findController<SingleAdBanner>();
    ASSERT_TRUE(adBanner);
    auto banner = adBanner->bannerView();
    ASSERT_TRUE(kit::testing::UiDriver(banner).findByText("A gift says more"));
    EXPECT_EQ(banner->frame(), kit::ui::Rect(0, 65, 320, 22));
    EXPECT_EQ(banner->superview()->frame().height(), MoreViewController::kAdHeaderHeight);
    // The ad line ends at 65 + 22 = 87 and the strip starts at 88; once the ad is gone the strip
    // moves up to 67.
    EXPECT_EQ(kit::testing::UiDriver(hub->view()).findByType<MorePhotoStrip>()->frame().y(), 88);
    advance(ATViewController::kAlertCloseTime); // The empty photo list's tip goes.
    ASSERT_TRUE(driver.tapText("A gift says more"));
    // The target names no file, so the jump carries an empty string and not a missing value.
    EXPECT_EQ(appDelegate->jumps, (std::vector<Jump> { { 301, "" } }));

    // Scripted before startRequest(), so that the second request meets the new status.
    fake.respond("GET", "/mkt/appyxwz", R"({"retcode":1,"status":"hidden"})");
    adBanner->startRequest(); // The banner asks again.
    run();
    EXPECT_EQ(banner->frame(), kit::ui::Rect());
    EXPECT_EQ(banner->superview()->frame().height(), MoreViewController::kClosedAdHeaderHeight);
    EXPECT_EQ(kit::testing::UiDriver(hub->view()).findByType<MorePhotoStrip>()->frame().y(), 67);
    // The banner factory outlives the test, so it is emptied here.
    SingleAdBanner::setFactory({});
}

} // namespace zelmora::testing
