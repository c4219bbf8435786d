/*
 * Tests the filter screen: which filters its strip lists, when thumbnails and full pictures
 * appear, and what confirming or cancelling hands back. Queued work runs inline here, but its
 * results still go through the main loop, so a test can look at the screen before and after they
 * arrive. show() builds the window and the stack and has to come before the helpers that use the
 * screen or the strip. Expected pictures are made by calling the filter function directly and
 * comparing pixels.
 */
#include "Profile/ImageProcessViewController.h"
#include "tests/Profile/FilterScreenTestSupport.h"

#include "Extends/UIImage+Filter.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/FilterContext.h"
#include "kit/media/Image.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Layer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

using kit::ui::IndexPath;

// A square photo-like picture: warm on the left, cool on the right, lighter downwards.
std::shared_ptr<kit::ui::Image> squarePicture(int side = 120)
{
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // For a side of 120 this runs from 40 in the top row to 40 + 119 * 180 / 120 = 218 in
            // the bottom one, so it fits a byte for any side. Green rises while blue falls, and
            // red changes halfway across, which gives the filters varied colours to work on.
            auto v = static_cast<std::uint8_t>(40 + y * 180 / side);
            rgba.insert(rgba.end(), { static_cast<std::uint8_t>(x < side / 2 ? 220 : 40), v, static_cast<std::uint8_t>(255 - v), 255 });
        }
    }
    return std::make_shared<kit::ui::Image>(side, side, 1, rgba);
}

class ImageProcessViewControllerTest : public ::testing::Test {
protected:
    // Inline mode is a setting shared by the whole process, so the destructor switches it off
    // again for tests that follow.
    ImageProcessViewControllerTest() { kit::DispatchQueue::setInlineMode(true); }
    ~ImageProcessViewControllerTest() override { kit::DispatchQueue::setInlineMode(false); }

    // The filter screen pushed onto a navigation stack of `below` screens, in a key window.
    std::shared_ptr<ImageProcessViewController> show(int below = 1)
    {
        // The root counts as the first of the `below` screens, hence the loop from 1. show(3)
        // makes the root, two more and the filter screen, four in all. Calling it again replaces
        // the navigation, the screen and the window.
        navigation = kit::ui::NavigationController::create(kit::ui::ViewController::create());
        for (int i = 1; i < below; ++i)
            navigation->pushViewController(kit::ui::ViewController::create(), false);
        screen = ImageProcessViewController::create();
        // The picture is set before the push, so the screen already has it when its view is first
        // needed.
        screen->setProcessImage(picture);
        navigation->pushViewController(screen, false);
        window = kit::ui::Window::create(kit::ui::Screen::mainScreen().bounds());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        return screen;
    }

    // The strip of filters (a table turned on its side).
    std::shared_ptr<kit::ui::TableView> strip() const { return driver.findByType<kit::ui::TableView>(); }
    void select(int row) { screen->didSelectRowAtIndexPath(*strip(), IndexPath::indexPathForRow(row, 0)); }
    // An unknown name gives the number of filters, a row past the end, so pass only names that the
    // current device lists. The list is held in a variable because both iterators must come from
    // the same vector.
    static int rowOf(std::string_view name)
    {
        const auto names = ImageProcessViewController::filterArrays();
        return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
    }
    static void run() { kit::RunLoop::main().runUntilIdle(); }
    std::shared_ptr<kit::ui::Image> shown() const { return testing::filteredPicture(screen->view())->image(); }
    // The thumbnail on the strip's row of filter `name`, scrolled into view.
    std::shared_ptr<kit::ui::Image> thumbnailOf(std::string_view name)
    {
        auto table = strip();
        const auto row = IndexPath::indexPathForRow(rowOf(name), 0);
        // The row is scrolled in first because the table may have no cell for a row out of sight.
        // A missing cell or image view gives null, just like a thumbnail that has not been set.
        EXPECT_FALSE(driver.scrollToRow(table, row).isError());
        auto cell = table->cellForRowAtIndexPath(row);
        auto thumbnail = cell ? std::dynamic_pointer_cast<kit::ui::ImageView>(cell->viewWithTag(70)) : nullptr;
        return thumbnail ? thumbnail->image() : nullptr;
    }
    // The frame that marks the chosen filter on the strip.
    std::shared_ptr<kit::ui::View> selectionFrame() const
    {
        auto table = strip().get();
        // The frame lies directly in the table, not in a cell, and its border of 2 points tells it
        // from the table's other subviews.
        return driver.find([table](const kit::ui::View& view) {
            return view.superview().get() == table && view.layer().borderWidth() == 2;
        });
    }

    // Declared first, so it is set up before the other members and torn down after them.
    kit::testing::UiPlatformReset platform;
    kit::testing::UiDriver driver;
    std::shared_ptr<kit::ui::Image> picture = squarePicture();
    std::shared_ptr<kit::ui::NavigationController> navigation;
    std::shared_ptr<kit::ui::Window> window;
    std::shared_ptr<ImageProcessViewController> screen;
};

TEST_F(ImageProcessViewControllerTest, theStripListsTheFiltersOfTheSystemVersion)
{
    auto before6 = kit::ui::DeviceConfiguration::phone4Inch().onVersion6();
    // Both the version text and the foundation number are changed, so that the configuration
    // describes the older system consistently.
    before6.systemVersion = "5.1";
    before6.foundationVersionNumber = 881;
    // The lists shrink with the system: twelve names, then six, then four. The oldest one also
    // loses the dissolve blend and "Unreal:", and the order of the names left stays the same.
    const std::pair<kit::ui::DeviceConfiguration, std::vector<std::string>> cases[] = {
        { kit::ui::DeviceConfiguration::phone4Inch(),
            { "orginFilterWithCIContext:", "CIColorCrossPolynomial", "CIDissolveTransition", "CIExclusionBlendMode",
                "CIFalseColor", "CIGammaAdjust", "CILinearToSRGBToneCurve", "CIPhotoEffectChrome", "CIPhotoEffectFade",
                "CIPhotoEffectProcess", "CIPhotoEffectTransfer", "Unreal:" } },
        { kit::ui::DeviceConfiguration::phone4Inch().onVersion6(),
            { "orginFilterWithCIContext:", "CIDissolveTransition", "CIExclusionBlendMode", "CIFalseColor", "CIGammaAdjust",
                "Unreal:" } },
        { before6, { "orginFilterWithCIContext:", "CIExclusionBlendMode", "CIFalseColor", "CIGammaAdjust" } },
    };
    for (const auto& [device, names] : cases) {
        SCOPED_TRACE(device.systemVersion);
        // The device has to be set before the names are read and the screen is built, because both
        // depend on it.
        kit::ui::Device::configure(device);
        EXPECT_EQ(ImageProcessViewController::filterArrays(), names);
        show();
        EXPECT_EQ(strip()->numberOfRowsInSection(0), int(names.size()));
    }
}

TEST_F(ImageProcessViewControllerTest, thumbnailsAreStoredFromTheMainLoopInListOrderSkippingEmptyResults)
{
    show();
    // Looked at before the loop runs: the thumbnail job is already done inline, yet the cells must
    // still be empty.
    auto visible = strip()->visibleCells();
    ASSERT_FALSE(visible.empty());
    for (const auto& cell : visible) {
        auto thumbnail = std::dynamic_pointer_cast<kit::ui::ImageView>(cell->viewWithTag(70));
        ASSERT_TRUE(thumbnail);
        EXPECT_FALSE(thumbnail->image()) << "the job's results wait for the main loop";
    }
    run();
    const auto names = ImageProcessViewController::filterArrays();
    // Gathers the names that have a thumbnail in list order, so a failure shows which filters are
    // missing.
    std::vector<std::string> withThumbnail;
    for (const auto& name : names) {
        if (thumbnailOf(name))
            withThumbnail.push_back(name);
    }
    EXPECT_EQ(withThumbnail, names) << "every filter has its preview, the two blends too";
    auto original = thumbnailOf("orginFilterWithCIContext:");
    ASSERT_TRUE(original);
    for (const char* blend : { "CIDissolveTransition", "CIExclusionBlendMode" }) {
        auto thumbnail = thumbnailOf(blend);
        ASSERT_TRUE(thumbnail) << blend;
        // Different pixels prove that a blend did something; a blend that fell back to the plain
        // picture would match the original.
        EXPECT_NE(thumbnail->rgba(), original->rgba()) << blend;
    }
    // A square crop needs no resizing: the cell shows the picture itself (kept at the cell's pixels).
    EXPECT_NEAR(original->size().width, picture->size().width, 1e-9);
    auto falseColour = thumbnailOf("CIFalseColor");
    ASSERT_TRUE(falseColour);
    EXPECT_NE(falseColour->rgba(), original->rgba());
    EXPECT_EQ(screen->fullRenderCount(), 0u) << "thumbnails use a context of their own";
}

TEST_F(ImageProcessViewControllerTest, onlyAChangeOfSelectionRendersAndOnlyTheLastOneIsShown)
{
    show();
    run();
    select(0);
    EXPECT_EQ(screen->fullRenderCount(), 0u) << "the unfiltered picture is already selected";

    select(rowOf("CIFalseColor"));
    select(rowOf("CIGammaAdjust"));
    select(rowOf("CIPhotoEffectChrome"));
    // Three quick selections render three times, since work is not cancelled, but the picture on
    // screen is still the very object given at the start.
    EXPECT_EQ(screen->fullRenderCount(), 3u);
    EXPECT_EQ(shown(), picture) << "nothing shown before the main loop hands the results back";
    run();
    kit::media::FilterContext context;
    // The last choice wins over the two earlier results. The screen's image is a separate object
    // from the expected one, so the pixels are compared and not the pointers.
    EXPECT_EQ(shown()->rgba(), filterWithName(picture, "CIPhotoEffectChrome", context)->rgba());
    auto frame = selectionFrame();
    ASSERT_TRUE(frame);
    // Rows are 72 points apart along the table's own y axis. Chrome is row 7 of the full list, so
    // the frame is at 13 + 72 * 7 = 517. Its side of 59 is a thumbnail of 55 with a border of 2 on
    // both sides.
    EXPECT_EQ(frame->frame(), (kit::ui::Rect { 13, 13 + 72.0 * rowOf("CIPhotoEffectChrome"), 59, 59 }));

    select(rowOf("CIPhotoEffectChrome"));
    EXPECT_EQ(screen->fullRenderCount(), 3u);
}

TEST_F(ImageProcessViewControllerTest, theBlendsChangeThePictureShown)
{
    show();
    kit::media::FilterContext context;
    for (const char* blend : { "CIDissolveTransition", "CIExclusionBlendMode" }) {
        SCOPED_TRACE(blend);
        select(rowOf(blend));
        run();
        // The expected picture is made from the original each time. The second blend is selected
        // after the first, so this also shows that filters do not pile up on one another.
        auto expected = filterWithName(picture, blend, context);
        ASSERT_TRUE(expected);
        EXPECT_NE(shown()->rgba(), picture->rgba());
        EXPECT_EQ(shown()->rgba(), expected->rgba());
    }
}

TEST_F(ImageProcessViewControllerTest, theSelectionFrameRingsTheChosenThumbnailAndLeavesItsNameFree)
{
    show();
    run();
    auto table = strip();
    for (int row : { 0, 1, 3 }) {
        SCOPED_TRACE(row);
        select(row);
        const auto path = IndexPath::indexPathForRow(row, 0);
        ASSERT_FALSE(driver.scrollToRow(table, path).isError());
        auto cell = table->cellForRowAtIndexPath(path);
        ASSERT_TRUE(cell);
        // The frame is a child of the table and the thumbnail a child of its cell, inside a strip
        // turned on its side. Converting both to window coordinates makes their edges comparable.
        auto inWindow = [](const kit::ui::View& view) { return view.convertRectToView(view.bounds(), nullptr); };
        auto frame = inWindow(*selectionFrame());
        auto thumbnail = inWindow(*cell->viewWithTag(70));
        auto name = inWindow(*cell->viewWithTag(72));
        const double border = 2;
        EXPECT_NEAR(frame.x(), thumbnail.x() - border, 0.01);
        EXPECT_NEAR(frame.y(), thumbnail.y() - border, 0.01);
        // The border lies wholly outside the thumbnail: 2 points on the left and 2 on the right
        // make the frame 4 wider, so no part of the picture is covered.
        EXPECT_NEAR(frame.width(), thumbnail.width() + 2 * border, 0.01);
        EXPECT_NEAR(frame.height(), thumbnail.height() + 2 * border, 0.01);
        EXPECT_LE(frame.maxY(), name.y()) << "the frame stops above the filter's name";
    }
}

TEST_F(ImageProcessViewControllerTest, confirmReturnsThePictureAsShownAtThatMoment)
{
    show();
    std::vector<std::shared_ptr<kit::ui::Image>> results;
    screen->addImageProcessControllerdidFinishPickingImageHandler([&](auto image) { results.push_back(image); });
    // Confirming without any selection hands back the picture as it was given.
    screen->imagePickerFinish();
    select(rowOf("CIPhotoEffectFade"));
    screen->imagePickerFinish(); // Before the render arrives.
    run();
    screen->imagePickerFinish();
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0], picture);
    EXPECT_EQ(results[1], picture);
    EXPECT_NE(results[2], picture);
    // The third result is the same object the screen shows, so confirming does not render again or
    // make a copy. The second call came before the loop ran and therefore still got the original.
    EXPECT_EQ(results[2], shown());
}

TEST_F(ImageProcessViewControllerTest, cancelTellsTheHandlerAndPopsToTheScreenBeforeIt)
{
    struct Case {
        int below;
        size_t left;
    };
    // With one or two screens below, only the filter screen goes. With three, the stack of four
    // shrinks to two, so the screen directly below it goes as well.
    for (auto c : { Case { 1, 1 }, Case { 2, 2 }, Case { 3, 2 } }) {
        SCOPED_TRACE(c.below);
        show(c.below);
        // Taken before cancelling, for comparison afterwards. With one screen below, index 1 is
        // the filter screen itself, which is gone at the end; that is why the comparison is made
        // only when two screens are left.
        auto second = navigation->viewControllers()[1];
        int cancels = 0;
        screen->addImageProcessControllerDidCancelHandler([&] { ++cancels; });
        screen->dismissImageProcessController();
        // Gives the pop half a second of the loop's clock to finish before the stack is counted.
        kit::RunLoop::main().advance(0.5);
        EXPECT_EQ(cancels, 1);
        EXPECT_EQ(navigation->viewControllers().size(), c.left);
        if (c.left == 2) {
            EXPECT_EQ(navigation->viewControllers()[1], second);
        }
    }
}

} // namespace
} // namespace zelmora
