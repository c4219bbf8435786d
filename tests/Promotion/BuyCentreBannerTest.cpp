/*
 * Checks where the buy centre places its ad banner and what a tap on an ad leads to, on phones and
 * on tablets. The fixture registers the ad screens and scripts two ads before a test opens the buy
 * centre through the shared registry, the same way for both devices.
 */
#include "tests/Promotion/AdTestSupport.h"

#include "Handoff/AdBanner.h"
#include "Promotion/AdScreens.h"
#include "Promotion/ZMAdView.h"
#include "Purchase/PurchaseViewController.h"

#include "kit/ui/Device.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"

namespace zelmora::testing {

class BuyCentreBannerTest : public PurchaseTest {
protected:
    BuyCentreBannerTest()
    {
        registerAdScreens(ScreenRegistry::shared());
        fake.respond("POST", "/app.php", R"({"retcode":1,"info":[]})");
        fake.respond("GET", "/mkt/appyxwz", R"({"retcode":1,"status":"show","adlist":[
            {"ad_id":1,"content":"Diamond for less","target":"action=iPhone_306&file=d"},
            {"ad_id":2,"content":"Gift packs","target":"action=iPhone_606&file=31"}]})");
    }
    // The factory is shared by the whole process, so it is emptied for the tests that follow.
    ~BuyCentreBannerTest() override { AdBanner::setFactory({}); }

    std::shared_ptr<PurchaseViewController> openBuyCentre()
    {
        auto buyCentre = std::dynamic_pointer_cast<PurchaseViewController>(
            ScreenRegistry::shared().makeScreen(ScreenRequest("PurchaseViewController")));
        navigation->pushViewController(buyCentre, false);
        run();
        return buyCentre;
    }
    static std::shared_ptr<kit::ui::TableView> table(PurchaseViewController& buyCentre)
    {
        return kit::testing::UiDriver(buyCentre.view()).findByType<kit::ui::TableView>();
    }
};

// On phones the banner of position 3 takes the first row once its ads are ready; it has no close
// area, and its ads of the buy centre's own groups are reported but open nothing.
TEST_F(BuyCentreBannerTest, phonesShowTheBannerInTheFirstRow)
{
    auto buyCentre = openBuyCentre();
    auto banner = kit::testing::UiDriver(buyCentre->view()).findByType<ZMAdView>();
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->frame(), kit::ui::Rect(0, 0, 320, 83));
    // The trailing ampersand makes the match exact: without it, a location such as iPhone_30 would
    // pass too.
    EXPECT_NE(fake.requestsTo("/mkt/appyxwz").front().query->find("location=iPhone_3&"), std::string::npos);
    ASSERT_EQ(table(*buyCentre)->numberOfRowsInSection(0), 1);
    auto row = table(*buyCentre)->cellForRowAtIndexPath({ 0, 0 });
    ASSERT_TRUE(row);
    // The banner was found before the row was fetched, so this shows that the row hosts that same
    // view and not a second one.
    EXPECT_EQ(banner->superview().get(), row->contentView().get());

    ASSERT_TRUE(driver.tap(banner->subviews().back())); // The close area does nothing here.
    EXPECT_EQ(table(*buyCentre)->numberOfRowsInSection(0), 1);

    ASSERT_TRUE(driver.tap(adPages(banner)[1]->viewWithTag(ZMAdCell::kTapButtonTag)));
    advance(5);
    ASSERT_TRUE(driver.tap(adPages(banner)[2]->viewWithTag(ZMAdCell::kTapButtonTag)));
    run();
    // Both taps are reported, which makes two requests, but only one of them becomes a jump. The
    // target with 606 and file=31 arrives as 606 and "31&", while the one with 306 opens nothing.
    EXPECT_EQ(fake.requestsTo("/mkt/adviewclk").size(), 2u);
    EXPECT_EQ(appDelegate->jumps, (std::vector<std::pair<int, std::optional<std::string>>> { { 606, "31&" } }));
}

TEST_F(BuyCentreBannerTest, tabletsHaveNoBanner)
{
    // Configured before the screen is built. The fixture has ads ready on tablets as well, so the
    // empty request list shows that they are not even asked for.
    kit::ui::Device::configure(kit::ui::DeviceConfiguration::tablet());
    auto buyCentre = openBuyCentre();
    EXPECT_FALSE(kit::testing::UiDriver(buyCentre->view()).findByType<ZMAdView>());
    EXPECT_EQ(table(*buyCentre)->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(fake.requestsTo("/mkt/appyxwz").empty());
}

} // namespace zelmora::testing
