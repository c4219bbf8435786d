/*
 * Checks two hub screens that lead to the square's features: one with a rotating banner above a
 * grid of tiles, and one with a plain list of rows. The fixture registers an empty controller
 * under each feature's name and notes the name when it is asked for, so a test sees which screen a
 * tap opens without building that feature. show() puts a hub into a window of its own, and
 * takePushed() reports the pushed screen and pops it, which the next tap depends on. The driver's
 * waits move the banner's timer and the animations along.
 */
#include "Square/SquareFreeViewController.h"

#include "Custom/CategoryButton.h"
#include "Handoff/ScreenRegistry.h"
#include "Square/CircleScrollView.h"
#include "Square/SquareViewController.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/services/UsageStatistics.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <set>

namespace zelmora::testing {
namespace {

using kit::ui::IndexPath;

// Covers each screen named in the expectations below; a new destination has to be added here as
// well.
const char* const kFeatureScreens[] = { "CupidArrowViewController", "MapViewController", "NearViewController",
    "IntimateViewController", "TogetherSearchViewController", "MeetViewController", "FindFateController",
    "SquareShakeViewController", "AppearanceViewController", "BroadcastViewController",
    "WhoLookMeViewController_iPhone", "ImpressViewController" };

class SquareHubsTest : public ::testing::Test {
protected:
    SquareHubsTest()
    {
        // Also reset before the test, because the banner test compares the whole list of logged
        // events.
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
        // The registered lambdas capture this fixture, so they must not outlive it.
        ScreenRegistry::resetShared();
        kit::services::UsageStatistics::reset();
        // Undoes the screen sizes the layout test configures.
        kit::ui::Device::reset();
    }

    void show(std::shared_ptr<kit::ui::ViewController> root)
    {
        // Takes its size from the main screen at this moment, so a device has to be configured
        // before this call. A second call replaces the window and the navigation stack.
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

    std::shared_ptr<kit::ui::TableView> table() const { return driver.findByType<kit::ui::TableView>(); }
    std::shared_ptr<CircleScrollView> banner() const { return driver.findByType<CircleScrollView>(); }

    // The tile of entry `index`, its row scrolled into view.
    std::shared_ptr<CategoryButton> tile(size_t index)
    {
        // Two tiles share a row: entry 5 is the second tile of row 2.
        const IndexPath row { 0, int(index / 2) };
        EXPECT_TRUE(driver.scrollToRow(table(), row));
        auto cell = table()->cellForRowAtIndexPath(row);
        // Null if the row has no cell or the cell no such tile.
        return cell ? kit::testing::UiDriver(cell).findByType<CategoryButton>(index % 2) : nullptr;
    }

    static bool showsNewBadge(const std::shared_ptr<CategoryButton>& tile)
    {
        return kit::testing::UiDriver(tile).findByImage("square_new") != nullptr;
    }

    // The screen pushed last and whether it hides the tab bar, then back to the hub.
    std::pair<std::string, bool> takePushed()
    {
        // Gives the push animation time to end before the stack is read and popped.
        driver.wait(1);
        // `opened` keeps the names of earlier pushes, so its last entry alone proves nothing; a
        // stack of one controller means that this tap pushed no screen. The empty result lets a
        // test expect exactly that.
        if (opened.empty() || navigation->viewControllers().size() < 2)
            return { "", false };
        auto result = std::pair(opened.back(), navigation->topViewController()->hidesBottomBarWhenPushed());
        navigation->popViewControllerAnimated(false);
        driver.settle();
        return result;
    }

    std::shared_ptr<kit::ui::ScrollView> bannerScroll() const
    {
        return kit::testing::UiDriver(banner()).findByType<kit::ui::ScrollView>();
    }
    double offsetX() const { return bannerScroll()->contentOffset().x; }
    int page() const { return kit::testing::UiDriver(banner()).findByType<kit::ui::PageControl>()->currentPage(); }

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
        // Must come before the hub is shown, since the window takes its bounds from the screen.
        kit::ui::Device::configure(device);
        showFreeHub();
        // The layout measures are given for a width of 320. At 375 the scale is 1.171875, which
        // makes the banner about 113.67 high and a tile about 165.23 wide.
        const double scale = width / 320;
        EXPECT_DOUBLE_EQ(banner()->frame().height(), scale * 97);
        // The space of 10 under the banner stays the same at both widths, unlike the 10 above a
        // tile, which is scaled.
        EXPECT_DOUBLE_EQ(table()->frame().y(), scale * 97 + 10);
        // Eight entries, two to a row.
        EXPECT_EQ(table()->numberOfRowsInSection(0), 4);
        EXPECT_DOUBLE_EQ(table()->rectForRowAtIndexPath({ 0, 1 }).height(), 109 * scale);
        // Two tiles leave three equal gaps: left, middle and right. At 320 that is (320 - 282) / 3
        // = 12.67, and the second tile starts at 2 * 12.67 + 141 = 166.33.
        const double gap = (width - 2 * 141 * scale) / 3;
        for (size_t i = 0; i < 2; ++i) {
            auto frame = tile(i)->frame();
            EXPECT_NEAR(frame.x(), (double(i) + 1) * gap + double(i) * 141 * scale, 1e-9);
            EXPECT_DOUBLE_EQ(frame.y(), 10 * scale);
            EXPECT_DOUBLE_EQ(frame.width(), 141 * scale);
            EXPECT_DOUBLE_EQ(frame.height(), 96 * scale);
        }
        // Fixed numbers back up the formula above at the width the layout was drawn for.
        if (width == 320) {
            EXPECT_NEAR(tile(0)->frame().x(), 12.67, 0.01);
            EXPECT_NEAR(tile(1)->frame().x(), 166.33, 0.01);
        }
    }
}

TEST_F(SquareHubsTest, eachTileOpensItsScreenAndHidesTheTabBarWhereItsEntrySays)
{
    // Title, screen and whether the tab bar is hidden, in the order of the tiles; the loop uses
    // the position as the tile's index.
    const std::tuple<const char*, const char*, bool> expected[] = {
        { "square_qlove_title", "CupidArrowViewController", true },
        { "square_map_title", "MapViewController", true },
        { "square_near_person", "NearViewController", false },
        { "square_intimate_title", "IntimateViewController", false },
        { "square_together_titile", "TogetherSearchViewController", false },
        { "more_meet", "MeetViewController", true },
        { "more_findfate", "FindFateController", true },
        { "square_shake_title", "SquareShakeViewController", false },
    };
    showFreeHub();
    for (size_t index = 0; index < std::size(expected); ++index) {
        const auto& [title, screen, hidesTabBar] = expected[index];
        SCOPED_TRACE(title);
        auto button = tile(index);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->nameLable()->text(), kit::localized(title));
        EXPECT_EQ(showsNewBadge(button), index == 4) << "only the together tile is new";
        ASSERT_TRUE(driver.tap(button));
        // Also returns to the hub, without which the next tile would be covered.
        EXPECT_EQ(takePushed(), std::pair(std::string(screen), hidesTabBar));
    }
    // Scrolled back up, reused rows keep the badge on the together tile only.
    ASSERT_TRUE(driver.scrollToRow(table(), { 0, 0 }));
    for (size_t index = 0; index < 8; ++index)
        EXPECT_EQ(showsNewBadge(tile(index)), index == 4);
}

TEST_F(SquareHubsTest, aTileDoesNothingWhileAScreenIsOnTopOrStillComingIn)
{
    auto hub = showFreeHub();
    // Both tiles are fetched while the hub is still in front, because tile() scrolls the table to
    // their rows.
    auto map = tile(1);
    auto near = tile(2);
    ASSERT_TRUE(driver.tap(map));
    ASSERT_EQ(navigation->viewControllers().size(), 2u) << "pushed, its animation still running";
    // Calls the handler directly, so the check concerns the hub's own guard and not whether a
    // covered tile can be hit. The first call comes during the push animation, the second after
    // it; neither may open a screen.
    hub->cellBtnDown(*map);
    driver.wait(1);
    hub->cellBtnDown(*near);
    EXPECT_EQ(opened, std::vector<std::string> { "MapViewController" });
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

// The raster bytes of the pictures the hub's views hold: backgrounds, picture views, buttons.
size_t squareHubPictureBytes(const std::shared_ptr<kit::ui::View>& hub)
{
    // A set of pointers, so a picture used by several views is counted once.
    std::set<const kit::ui::Image*> held;
    auto hold = [&held](const std::shared_ptr<kit::ui::Image>& image) {
        if (image)
            held.insert(image.get());
    };
    (void)kit::testing::UiDriver(hub).findAll([&hold](const kit::ui::View& view) {
        // A background may be a picture too, held as the colour's pattern.
        hold(view.backgroundColor().pattern);
        if (auto picture = dynamic_cast<const kit::ui::ImageView*>(&view))
            hold(picture->image());
        if (auto button = dynamic_cast<const kit::ui::Button*>(&view))
            hold(button->backgroundImageForState(kit::ui::ControlState::Normal));
        // No view ever matches: the search serves to visit the views, and its result is thrown
        // away.
        return false;
    });
    size_t bytes = 0;
    for (const auto* image : held)
        bytes += image->byteCount();
    return bytes;
}

// The backdrop, the banner's slides and the tiles are megabytes: while a feature covers the hub
// (and while another tab shows) it keeps none of them, and has them all again once it shows.
TEST_F(SquareHubsTest, theHubKeepsNoPicturesWhileCovered)
{
    auto hub = showFreeHub();
    const size_t shown = squareHubPictureBytes(hub->view());
    // The bound is 4 MiB, or 4194304 bytes, so the later comparison starts from a hub that really
    // holds its pictures.
    EXPECT_GT(shown, size_t(4) << 20);
    ASSERT_TRUE(driver.tap(tile(0)));
    driver.wait(1);
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    // At most a small remainder under 256 KiB (262144 bytes) may stay while the hub is covered.
    EXPECT_LT(squareHubPictureBytes(hub->view()), size_t(256) << 10);
    navigation->popViewControllerAnimated(true);
    driver.wait(1);
    // The same byte count as before shows that the pictures are all back; the name below shows
    // that the first tile has its own one.
    EXPECT_EQ(squareHubPictureBytes(hub->view()), shown);
    EXPECT_EQ(tile(0)->backgroundImageForState(kit::ui::ControlState::Normal)->name(), "square_cupid_icon");
}

TEST_F(SquareHubsTest, theBannerTurnsEveryThreeSecondsAndWrapsSeamlesslyToTheFirstSlide)
{
    showFreeHub();
    const double w = banner()->frame().width();
    // The two slides lie between copies: the copy of the last at 0, the first at w, the second at
    // 2w and the copy of the first at 3w. The resting place of the first slide is therefore w, not
    // 0.
    EXPECT_EQ(offsetX(), w) << "the first slide";
    struct Step {
        double offset;
        int page;
    } steps[] = { { 2 * w, 1 }, { 3 * w, 0 }, { 2 * w, 1 } };
    // From the second slide the banner moves on to the copy at 3w, which already counts as page 0.
    // The next turn ends at 2w, so the offset must have been moved from 3w to w without a visible
    // change.
    for (const auto& step : steps) {
        driver.wait(3);
        EXPECT_EQ(offsetX(), step.offset);
        EXPECT_EQ(page(), step.page);
    }
}

TEST_F(SquareHubsTest, aDragPostponesTheNextTurnAndDraggingPastAnEndLandsOnTheRealSlide)
{
    showFreeHub();
    const double w = banner()->frame().width();
    auto scroll = bannerScroll();
    // Puts the drag one second into the three-second interval, so the next tick falls too soon
    // after it.
    driver.wait(1);
    // Past the last slide: the copy of the first, then the first itself.
    ASSERT_TRUE(driver.drag(scroll, { { 1.5 * w, 0 }, { 2.6 * w, 0 } }, 0.05, kit::ui::Point { 3 * w, 0 }));
    // The drag ends on the copy at 3w; within this half second the offset moves to the real first
    // slide at w.
    driver.wait(0.5);
    EXPECT_EQ(offsetX(), w);
    EXPECT_EQ(page(), 0);
    driver.wait(1.5); // The tick at 3 s comes less than 3 s after the drag ended.
    EXPECT_EQ(offsetX(), w);
    // Reaches the tick at 6 s, more than three seconds after the drag, and the banner turns from w
    // to 2w.
    driver.wait(3);
    EXPECT_EQ(offsetX(), 2 * w) << "the first tick 3 s after the drag turns";
    EXPECT_EQ(page(), 1);

    // Back past the first slide: the copy of the last, then the last itself.
    ASSERT_TRUE(driver.drag(scroll, { { 1.5 * w, 0 }, { 0.4 * w, 0 } }, 0.05, kit::ui::Point { 0, 0 }));
    // Offset 0 shows the copy of the second slide, so the banner ends up at 2w with page 1.
    driver.wait(0.5);
    EXPECT_EQ(offsetX(), 2 * w);
    EXPECT_EQ(page(), 1) << "a tap opens what is shown";
}

TEST_F(SquareHubsTest, theBannerOpensTheFacePageOrTheBroadcastsWithoutTheTabBar)
{
    showFreeHub();
    ASSERT_TRUE(driver.tap(banner()));
    // The first slide keeps the tab bar, while the broadcasts opened from the second slide hide
    // it.
    EXPECT_EQ(takePushed(), std::pair(std::string("AppearanceViewController"), false));
    std::vector<std::pair<std::string, std::string>> events;
    // The log can hold other kinds of entries, so the events are picked out before the comparison.
    for (const auto& entry : kit::services::UsageStatistics::shared().log()) {
        if (entry.kind == kit::services::StatisticsEntry::Kind::Event)
            events.emplace_back(entry.name, entry.label);
    }
    EXPECT_EQ(events, (std::vector<std::pair<std::string, std::string>> { { "5", "广场点击外貌协会" } }));

    driver.wait(3); // The second slide.
    // A tap opens the slide that is showing, so the page is made sure of first.
    ASSERT_EQ(page(), 1);
    ASSERT_TRUE(driver.tap(banner()));
    EXPECT_EQ(takePushed(), std::pair(std::string("BroadcastViewController"), true));
}

TEST_F(SquareHubsTest, theClient25HubOpensTheScreenOfEachRowIndexAndNothingFromTheNinthRow)
{
    const std::tuple<const char*, bool> expected[] = { { "MapViewController", true }, { "MeetViewController", true },
        { "WhoLookMeViewController_iPhone", false }, { "CupidArrowViewController", true },
        { "SquareShakeViewController", false }, { "ImpressViewController", false }, { "NearViewController", false },
        { "IntimateViewController", false } };
    auto hub = SquareViewController::create();
    // All nine rows have the same title, summary and picture, so the screen opened can depend on
    // nothing but the row's index.
    kit::Value rows = kit::Value::array();
    for (int i = 0; i < 9; ++i)
        rows.push_back({ { "name", "square_map_title" }, { "summary", "square_map_summary" }, { "image", "x" } });
    // Set before the hub is shown; without it the hub lists the rows of its bundle, as the next
    // test expects.
    hub->setSquareList(rows);
    show(hub);
    EXPECT_EQ(hub->title(), kit::localized("square_title"));
    ASSERT_EQ(table()->numberOfRowsInSection(0), 9);
    for (size_t row = 0; row < std::size(expected); ++row) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(driver.selectRow(table(), { 0, int(row) }));
        // The registered controller has no title of its own, so this one must have been set by the
        // hub.
        if (row == 3) {
            EXPECT_EQ(navigation->topViewController()->title(), kit::localized("square_qlove_title"));
        }
        EXPECT_EQ(takePushed(), std::pair(std::string(std::get<0>(expected[row])), std::get<1>(expected[row])));
    }
    // Index 8 is the ninth row: it can be selected, but no screen belongs to it.
    ASSERT_TRUE(driver.selectRow(table(), { 0, 8 }));
    EXPECT_EQ(takePushed(), std::pair(std::string(), false));
}

TEST_F(SquareHubsTest, theClient25HubListsTheBundleRowsInFileOrder)
{
    auto hub = SquareViewController::create();
    show(hub);
    ASSERT_EQ(table()->numberOfRowsInSection(0), 8);
    // The first and the last row stand for the order. Each is scrolled into view first, because a
    // row outside the visible part may have no cell.
    for (auto [row, title] : { std::pair(0, "square_map_title"), std::pair(7, "square_intimate_title") }) {
        ASSERT_TRUE(driver.scrollToRow(table(), { 0, row }));
        auto cell = table()->cellForRowAtIndexPath({ 0, row });
        ASSERT_TRUE(cell);
        EXPECT_TRUE(kit::testing::UiDriver(cell).findByText(kit::localized(title))) << title;
    }
}

// Each row draws its picture into a square: the picture is square too, so nothing is squeezed.
TEST_F(SquareHubsTest, theClient25HubsRowPicturesKeepTheirShape)
{
    show(SquareViewController::create());
    for (int row = 0; row < table()->numberOfRowsInSection(0); ++row) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(driver.scrollToRow(table(), { 0, row }));
        auto cell = table()->cellForRowAtIndexPath({ 0, row });
        ASSERT_TRUE(cell);
        // The row is drawn by the first view in the cell's content view, so that view has to stay
        // at index 0.
        auto view = cell->contentView()->subviews().at(0);
        // Draws into a context that records its commands, so the picture and its target rectangle
        // can be read without looking at pixels.
        kit::ui::DrawingContext context(view->bounds());
        view->draw(context);
        int pictures = 0;
        for (const auto& command : context.drawingCommands()) {
            if (auto* image = std::get_if<kit::ui::draw::DrawImage>(&command)) {
                ++pictures;
                ASSERT_TRUE(image->image) << "the row's picture is in the bundle";
                // Compares width to height of the picture with that of its target: a 120 by 100
                // picture in a square would give 1.2 against 1 and fail.
                EXPECT_NEAR(image->image->size().width / image->image->size().height,
                    image->rect.width() / image->rect.height(), 0.01)
                    << image->image->name();
            }
        }
        // Without this count, a row that draws no picture would pass, since the loop would have
        // nothing to check.
        EXPECT_EQ(pictures, 1);
    }
}

} // namespace
} // namespace zelmora::testing
