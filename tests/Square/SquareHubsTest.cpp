#include "Square/SquareFreeViewController.h"

#include "Custom/CategoryButton.h"
#include "Handoff/ScreenRegistry.h"
#include "Square/CircleScrollView.h"
#include "Square/SquareViewController.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/services/UsageStatistics.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

namespace zelmora::testing {
namespace {

using kit::ui::IndexPath;

const char* const kFeatureScreens[] = { "CupidArrowViewController", "MapViewController", "NearViewController",
    "IntimateViewController", "TogetherSearchViewController", "MeetViewController", "FindFateController",
    "SquareShakeViewController", "AppearanceViewController", "BroadcastViewController",
    "WhoLookMeViewController_iPhone", "ImpressViewController" };

class SquareHubsTest : public ::testing::Test {
protected:
    SquareHubsTest()
    {
        kit::services::UsageStatistics::reset();
        for (const char* name : kFeatureScreens) {
            ScreenRegistry::shared().registerScreen(name, [this](const ScreenRequest& request) {
                opened.push_back(request.screen);
                return kit::ui::ViewController::create();
            });
        }
    }
    ~SquareHubsTest() override
    {
        ScreenRegistry::resetShared();
        kit::services::UsageStatistics::reset();
        kit::ui::Device::reset();
    }

    void show(std::shared_ptr<kit::ui::ViewController> root)
    {
        window = kit::ui::Window::create(kit::ui::Screen::mainScreen().bounds());
        navigation = kit::ui::NavigationController::create(std::move(root));
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        driver.settle();
    }

    std::shared_ptr<SquareFreeViewController> showFreeHub()
    {
        auto hub = SquareFreeViewController::create();
        show(hub);
        return hub;
    }

    std::shared_ptr<CategoryButton> tile(SquareFreeViewController& hub, size_t index)
    {
        const IndexPath row { 0, int(index / 2) };
        EXPECT_TRUE(driver.scrollToRow(hub.squareTable(), row));
        auto cell = hub.squareTable()->cellForRowAtIndexPath(row);
        return cell ? std::dynamic_pointer_cast<CategoryButton>(
                   cell->contentView()->viewWithTag(SquareFreeViewController::kTileTag + int(index % 2)))
                    : nullptr;
    }

    // The screen pushed last and whether it hides the tab bar, then back to the hub.
    std::pair<std::string, bool> takePushed()
    {
        driver.wait(1);
        if (opened.empty() || navigation->viewControllers().size() < 2)
            return { "", false };
        auto result = std::pair(opened.back(), navigation->topViewController()->hidesBottomBarWhenPushed());
        navigation->popViewControllerAnimated(false);
        driver.settle();
        return result;
    }

    double offsetX(SquareFreeViewController& hub) const
    {
        return hub.circleScrollView()->scrollView()->contentOffset().x;
    }
    int page(SquareFreeViewController& hub) const { return hub.circleScrollView()->pageControl()->currentPage(); }

    kit::testing::UiPlatformReset platform;
    std::shared_ptr<kit::ui::Window> window;
    std::shared_ptr<kit::ui::NavigationController> navigation;
    std::vector<std::string> opened;
    kit::testing::UiDriver driver;
};

TEST_F(SquareHubsTest, theGridIsLaidOutForA320PointScreenAndGrowsWithAWiderOne)
{
    for (double width : { 320.0, 375.0 }) {
        SCOPED_TRACE(width);
        auto device = kit::ui::DeviceConfiguration::phone4Inch();
        device.screenSize = { width, 667 };
        kit::ui::Device::configure(device);
        auto hub = showFreeHub();
        const double scale = width / 320;
        EXPECT_DOUBLE_EQ(hub->scale(), scale);
        EXPECT_DOUBLE_EQ(hub->circleScrollView()->frame().height(), scale * 97);
        EXPECT_DOUBLE_EQ(hub->squareTable()->frame().y(), scale * 97 + 10);
        EXPECT_EQ(hub->squareTable()->numberOfRowsInSection(0), 4);
        EXPECT_DOUBLE_EQ(hub->squareTable()->rectForRowAtIndexPath({ 0, 1 }).height(), 109 * scale);
        const double gap = (width - 2 * 141 * scale) / 3;
        for (size_t i = 0; i < 2; ++i) {
            auto frame = tile(*hub, i)->frame();
            EXPECT_NEAR(frame.x(), (double(i) + 1) * gap + double(i) * 141 * scale, 1e-9);
            EXPECT_DOUBLE_EQ(frame.y(), 10 * scale);
            EXPECT_DOUBLE_EQ(frame.width(), 141 * scale);
            EXPECT_DOUBLE_EQ(frame.height(), 96 * scale);
        }
        if (width == 320) {
            EXPECT_NEAR(tile(*hub, 0)->frame().x(), 12.67, 0.01);
            EXPECT_NEAR(tile(*hub, 1)->frame().x(), 166.33, 0.01);
        }
    }
}

TEST_F(SquareHubsTest, eachTileOpensItsScreenAndHidesTheTabBarWhereItsEntrySays)
{
    const std::pair<const char*, bool> expected[] = { { "CupidArrowViewController", true },
        { "MapViewController", true }, { "NearViewController", false }, { "IntimateViewController", false },
        { "TogetherSearchViewController", false }, { "MeetViewController", true }, { "FindFateController", true },
        { "SquareShakeViewController", false } };
    auto hub = showFreeHub();
    for (size_t index = 0; index < std::size(expected); ++index) {
        SCOPED_TRACE(index);
        auto button = tile(*hub, index);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->nameLable()->text(),
            kit::localized(hub->controllersArray()[index]["title"].get<std::string>()));
        EXPECT_EQ(button->viewWithTag(SquareFreeViewController::kBadgeTag)->isHidden(), index != 4)
            << "only the together tile is new";
        ASSERT_TRUE(driver.tap(button));
        EXPECT_EQ(takePushed(), std::pair(std::string(expected[index].first), expected[index].second));
    }
    // Scrolled back up, reused rows keep the badge on the together tile only.
    ASSERT_TRUE(driver.scrollToRow(hub->squareTable(), { 0, 0 }));
    for (size_t index = 0; index < 8; ++index)
        EXPECT_EQ(tile(*hub, index)->viewWithTag(SquareFreeViewController::kBadgeTag)->isHidden(), index != 4);
}

TEST_F(SquareHubsTest, aTileDoesNothingWhileAScreenIsOnTopOrStillComingIn)
{
    auto hub = showFreeHub();
    auto map = tile(*hub, 1);
    ASSERT_TRUE(driver.tap(map));
    ASSERT_EQ(navigation->viewControllers().size(), 2u) << "pushed, its animation still running";
    hub->cellBtnDown(*map);
    driver.wait(1);
    hub->cellBtnDown(*tile(*hub, 2));
    EXPECT_EQ(opened, std::vector<std::string> { "MapViewController" });
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

TEST_F(SquareHubsTest, theBannerTurnsEveryThreeSecondsAndWrapsSeamlesslyToTheFirstSlide)
{
    auto hub = showFreeHub();
    const double w = hub->circleScrollView()->frame().width();
    EXPECT_EQ(offsetX(*hub), w) << "the first slide";
    struct Step {
        double offset;
        int page;
    } steps[] = { { 2 * w, 1 }, { 3 * w, 0 }, { 2 * w, 1 } };
    for (const auto& step : steps) {
        driver.wait(3);
        EXPECT_EQ(offsetX(*hub), step.offset);
        EXPECT_EQ(page(*hub), step.page);
    }
}

TEST_F(SquareHubsTest, aDragPostponesTheNextTurnAndDraggingPastAnEndLandsOnTheRealSlide)
{
    auto hub = showFreeHub();
    const double w = hub->circleScrollView()->frame().width();
    auto scroll = hub->circleScrollView()->scrollView();
    driver.wait(1);
    // Past the last slide: the copy of the first, then the first itself.
    ASSERT_TRUE(driver.drag(scroll, { { 1.5 * w, 0 }, { 2.6 * w, 0 } }, 0.05, kit::ui::Point { 3 * w, 0 }));
    driver.wait(0.5);
    EXPECT_EQ(offsetX(*hub), w);
    EXPECT_EQ(page(*hub), 0);
    driver.wait(1.5); // The tick at 3 s comes less than 3 s after the drag ended.
    EXPECT_EQ(offsetX(*hub), w);
    driver.wait(3);
    EXPECT_EQ(offsetX(*hub), 2 * w) << "the first tick 3 s after the drag turns";
    EXPECT_EQ(page(*hub), 1);

    // Back past the first slide: the copy of the last, then the last itself.
    ASSERT_TRUE(driver.drag(scroll, { { 1.5 * w, 0 }, { 0.4 * w, 0 } }, 0.05, kit::ui::Point { 0, 0 }));
    driver.wait(0.5);
    EXPECT_EQ(offsetX(*hub), 2 * w);
    EXPECT_EQ(page(*hub), 1) << "a tap opens what is shown";
}

TEST_F(SquareHubsTest, theBannerOpensTheFacePageOrTheBroadcastsWithoutTheTabBar)
{
    auto hub = showFreeHub();
    ASSERT_TRUE(driver.tap(hub->circleScrollView()));
    EXPECT_EQ(takePushed(), std::pair(std::string("AppearanceViewController"), false));
    std::vector<std::pair<std::string, std::string>> events;
    for (const auto& entry : kit::services::UsageStatistics::shared().log()) {
        if (entry.kind == kit::services::StatisticsEntry::Kind::Event)
            events.emplace_back(entry.name, entry.label);
    }
    EXPECT_EQ(events,
        (std::vector<std::pair<std::string, std::string>> { { "5", SquareFreeViewController::kFacePageLabel } }));

    driver.wait(3); // The second slide.
    ASSERT_EQ(page(*hub), 1);
    ASSERT_TRUE(driver.tap(hub->circleScrollView()));
    EXPECT_EQ(takePushed(), std::pair(std::string("BroadcastViewController"), true));
}

TEST_F(SquareHubsTest, theClient25HubOpensTheScreenOfEachRowIndexAndNothingFromTheNinthRow)
{
    const std::tuple<const char*, bool> expected[] = { { "MapViewController", true }, { "MeetViewController", true },
        { "WhoLookMeViewController_iPhone", false }, { "CupidArrowViewController", true },
        { "SquareShakeViewController", false }, { "ImpressViewController", false }, { "NearViewController", false },
        { "IntimateViewController", false } };
    auto hub = SquareViewController::create();
    kit::Value rows = kit::Value::array();
    for (int i = 0; i < 9; ++i)
        rows.push_back({ { "name", "square_map_title" }, { "summary", "square_map_summary" }, { "image", "x" } });
    hub->setSquareList(rows);
    show(hub);
    EXPECT_EQ(hub->title(), kit::localized("square_title"));
    ASSERT_EQ(hub->tableView()->numberOfRowsInSection(0), 9);
    for (size_t row = 0; row < std::size(expected); ++row) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(driver.selectRow(hub->tableView(), { 0, int(row) }));
        if (row == 3) {
            EXPECT_EQ(navigation->topViewController()->title(), kit::localized("square_qlove_title"));
        }
        EXPECT_EQ(takePushed(), std::pair(std::string(std::get<0>(expected[row])), std::get<1>(expected[row])));
    }
    ASSERT_TRUE(driver.selectRow(hub->tableView(), { 0, 8 }));
    EXPECT_EQ(takePushed(), std::pair(std::string(), false));
}

TEST_F(SquareHubsTest, theClient25HubListsTheBundleRowsInFileOrder)
{
    auto hub = SquareViewController::create();
    show(hub);
    ASSERT_EQ(hub->tableView()->numberOfRowsInSection(0), 8);
    EXPECT_EQ(hub->squareList()[0]["name"], "square_map_title");
    EXPECT_EQ(hub->squareList()[7]["name"], "square_intimate_title");
}

} // namespace
} // namespace zelmora::testing
