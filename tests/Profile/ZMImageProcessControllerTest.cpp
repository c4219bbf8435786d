/*
 * Drives the photo-picking component from the caller's side: a test starts a pick, operates the
 * sheet, picker or filter step that appears, and checks what the caller is told. One shared list
 * of events records bar style changes together with the finish and cancel blocks, so their order
 * can be compared as well. Tests call showRoot() before start(), which hands back only a weak
 * reference; whether it has expired tells whether the component is still picking. Device and
 * camera settings are made before showRoot() in the tests that need them.
 */
#include "Profile/ZMImageProcessController.h"
#include "Profile/ImageProcessViewController.h"
#include "tests/Profile/FilterScreenTestSupport.h"

#include "Handoff/AppDelegateServices.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/services/ImagePickerController.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/AlertPresenter.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zelmora {
namespace {

using kit::services::ImagePickerSourceType;

// Writes each bar style asked for into the same list that the caller's blocks write to, so one
// comparison covers both the calls and their order. The navigation requests are accepted and
// ignored.
class FakeAppDelegate : public kit::ui::ApplicationDelegate, public AppDelegateServices {
public:
    void setNavigationBarStyle(int style) override { events->push_back("bar " + std::to_string(style)); }
    void gotoView(int, const std::optional<std::string>&) override { }
    void switchToLoginView(unsigned) override { }
    void openWriteMailViewToUser(std::shared_ptr<UserInfo>, int, unsigned) override { }
    // Borrowed from the fixture, whose constructor sets it before installing the delegate; a bar
    // style request needs it to be non-null.
    std::vector<std::string>* events = nullptr;
};

// Makes a position recognisable by its colour: red rises with x and green with y, while blue and
// alpha stay fixed. In a picture 1000 wide, x = 180 gives red 180 * 255 / 1000 = 45, so a pixel of
// a cropped copy tells roughly which column it came from.
std::shared_ptr<kit::ui::Image> sizedPicture(int width, int height)
{
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            rgba.insert(rgba.end(), { static_cast<std::uint8_t>(x * 255 / width), static_cast<std::uint8_t>(y * 255 / height), 90, 255 });
    }
    return std::make_shared<kit::ui::Image>(width, height, 1, rgba);
}

class ZMImageProcessControllerTest : public ::testing::Test {
protected:
    ZMImageProcessControllerTest()
    {
        // Inline mode and the image picker's state belong to the process, not to the fixture, so
        // the destructor undoes both. Otherwise the camera that one test makes available could
        // still be there for the next.
        kit::DispatchQueue::setInlineMode(true);
        kit::services::ImagePicker::reset();
        appDelegate->events = &events;
        kit::ui::Application::sharedApplication().setDelegate(appDelegate);
    }
    ~ZMImageProcessControllerTest() override
    {
        kit::DispatchQueue::setInlineMode(false);
        kit::services::ImagePicker::reset();
    }

    // Builds what the component presents on: screen is the root of navigation, and navigation is
    // the root of the window. The window takes its size from the main screen at this moment, so
    // another device has to be configured first.
    void showRoot()
    {
        screen = kit::ui::ViewController::create();
        navigation = kit::ui::NavigationController::create(screen);
        window = kit::ui::Window::create(kit::ui::Screen::mainScreen().bounds());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        settle();
    }

    // Starts a picking and drops the caller's reference, as the callers do.
    std::weak_ptr<ZMImageProcessController> start(const std::function<void(ZMImageProcessController&)>& configure = {})
    {
        // This local is the only strong reference on the caller's side. It ends with the function,
        // so the returned weak pointer stays valid only while the component holds itself.
        auto component = ZMImageProcessController::create();
        component->setRootViewController(screen);
        component->setFinishPickImage([this](auto image) {
            events.push_back("finish");
            results.push_back(image);
        });
        component->setCancelPickImage([this] { events.push_back("cancel"); });
        // Runs after the defaults and before pickPhoto(), so a test can replace a default, for
        // example clear the cancel block with nullptr.
        if (configure)
            configure(*component);
        component->pickPhoto();
        settle();
        // Null when a sheet is up instead of a picker, or when nothing opened.
        picker = shownPicker();
        return component;
    }

    // The picker on screen: presented over the navigation, or in a popover's box on a tablet.
    std::shared_ptr<kit::services::ImagePickerController> shownPicker() const
    {
        using kit::services::ImagePickerController;
        if (auto presented = std::dynamic_pointer_cast<ImagePickerController>(navigation->presentedViewController()))
            return presented;
        return kit::testing::UiDriver(window).findController<ImagePickerController>();
    }

    // Runs what is already due, then moves the loop's time on by half a second so that delayed
    // work can end too.
    static void settle()
    {
        kit::RunLoop::main().runUntilIdle();
        kit::RunLoop::main().advance(0.5);
    }
    // Null when the top view is of another kind or there is none, which lets a test check that no
    // sheet came up.
    static std::shared_ptr<kit::ui::ActionSheet> sheet()
    {
        return std::dynamic_pointer_cast<kit::ui::ActionSheet>(kit::ui::AlertPresenter::shared().topView());
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<FakeAppDelegate> appDelegate = std::make_shared<FakeAppDelegate>();
    std::vector<std::string> events;
    std::vector<std::shared_ptr<kit::ui::Image>> results;
    std::shared_ptr<kit::ui::ViewController> screen;
    std::shared_ptr<kit::ui::NavigationController> navigation;
    std::shared_ptr<kit::ui::Window> window;
    // Keeps the last picker alive even after it has closed, so a component that expires does so
    // while its picker still exists.
    std::shared_ptr<kit::services::ImagePickerController> picker;
};

TEST_F(ZMImageProcessControllerTest, theReductionFillsAndCropsToAtMost640By960)
{
    struct Case {
        int w, h;
        kit::ui::Size out;
    };
    // Each side is limited separately, to min(w, 640) by min(h, 960), and the larger of the two
    // ratios sets the scale so that the picture fills that box. For 1000x800 the ratios are 0.64
    // and 1, so nothing shrinks and 180 columns go from each side. 2000x3000 scales by 0.32 and
    // loses nothing, while 600x1200 keeps its scale and loses 120 rows at the top and at the
    // bottom.
    for (auto c : { Case { 1000, 800, { 640, 800 } }, Case { 2000, 3000, { 640, 960 } }, Case { 800, 800, { 640, 800 } },
             Case { 600, 1200, { 600, 960 } }, Case { 640, 960, { 640, 960 } } }) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        auto image = sizedPicture(c.w, c.h);
        auto reduced = ZMImageProcessController::reducedImage(image);
        ASSERT_TRUE(reduced);
        EXPECT_EQ(reduced->size(), c.out);
        EXPECT_EQ(reduced->scale(), 1);
        // A picture that already fits comes back as the same object, not as a copy, so there is no
        // cut to check.
        if (c.out == image->size()) {
            EXPECT_EQ(reduced, image);
            continue;
        }
        // The middle is kept: the centre pixel matches, and the left edge is what lay at the cut.
        double factor = std::max(c.out.width / c.w, c.out.height / c.h);
        // Maps the cut back to the source: the overhang in scaled pixels is halved for one side
        // and divided by the factor. For 800x800 that is (800 * 1 - 640) / 2 / 1 = 80.
        int cutX = static_cast<int>((c.w * factor - c.out.width) / 2 / factor);
        int cutY = static_cast<int>((c.h * factor - c.out.height) / 2 / factor);
        auto centre = reduced->pixelAt(static_cast<int>(c.out.width) / 2, static_cast<int>(c.out.height) / 2);
        auto expected = image->pixelAt(c.w / 2, c.h / 2);
        EXPECT_NEAR(centre[0], expected[0], 2);
        EXPECT_NEAR(centre[1], expected[1], 2);
        EXPECT_NEAR(reduced->pixelAt(0, 0)[0], image->pixelAt(cutX, cutY)[0], 2);
        EXPECT_NEAR(reduced->pixelAt(0, 0)[1], image->pixelAt(cutX, cutY)[1], 2);
    }
}

TEST_F(ZMImageProcessControllerTest, withoutACameraTheLibraryOpensAtOnceAndAPickWithFiltersReportsOnce)
{
    showRoot();
    auto component = start();
    ASSERT_FALSE(component.expired()) << "the component holds itself while picking";
    EXPECT_EQ(sheet(), nullptr);
    ASSERT_TRUE(picker);
    EXPECT_EQ(navigation->presentedViewController(), picker);
    EXPECT_EQ(picker->picker()->sourceType(), ImagePickerSourceType::PhotoLibrary);
    EXPECT_TRUE(picker->picker()->allowsEditing());
    EXPECT_EQ(events, (std::vector<std::string> { "bar 2" }));

    picker->picker()->finishPickingImage(sizedPicture(900, 900));
    settle();
    auto filters = std::dynamic_pointer_cast<ImageProcessViewController>(picker->topViewController());
    ASSERT_TRUE(filters) << "the filter step is pushed inside the picker";
    auto shown = testing::filteredPicture(filters->view());
    ASSERT_TRUE(shown);
    // The filter step shows the picture unreduced. The 640x900 reported below arises after it,
    // with 130 columns cut from each side.
    EXPECT_EQ(shown->image()->size(), (kit::ui::Size { 900, 900 }));

    // The second call comes before the loop runs again and must not report a second time.
    filters->imagePickerFinish();
    filters->imagePickerFinish();
    settle();
    // Bar style 1 is asked for before the finish block runs, so the caller's block may already
    // rely on it.
    EXPECT_EQ(events, (std::vector<std::string> { "bar 2", "bar 1", "finish" }));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->size(), (kit::ui::Size { 640, 900 }));
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_TRUE(component.expired()) << "released after reporting";
}

TEST_F(ZMImageProcessControllerTest, cancellingTheFilterStepGoesBackIntoThePickerAndTheCallerHearsNothing)
{
    showRoot();
    auto component = start();
    picker->picker()->finishPickingImage(sizedPicture(500, 500));
    settle();
    auto filters = std::dynamic_pointer_cast<ImageProcessViewController>(picker->topViewController());
    ASSERT_TRUE(filters);
    filters->dismissImageProcessController();
    settle();
    // Only the picker's first page is left and no event was added, so the component goes on
    // waiting for another pick.
    EXPECT_EQ(picker->viewControllers().size(), 1u);
    EXPECT_EQ(events, (std::vector<std::string> { "bar 2" }));

    picker->picker()->finishPickingImage(sizedPicture(500, 500)); // A second pick is taken.
    settle();
    std::dynamic_pointer_cast<ImageProcessViewController>(picker->topViewController())->imagePickerFinish();
    settle();
    EXPECT_EQ(results.size(), 1u);
    EXPECT_TRUE(component.expired());
}

TEST_F(ZMImageProcessControllerTest, theSheetOffersCameraAndLibraryAndItsCancelChangesNoBarStyle)
{
    // An available camera is what makes the component ask with a sheet instead of opening the
    // library directly.
    kit::services::ImagePicker::setSourceTypeAvailable(ImagePickerSourceType::Camera, true);
    showRoot();
    auto component = start([](auto& c) { c.setActionSheetTitle("Your photo"); });
    auto shown = sheet();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->title(), "Your photo");
    EXPECT_EQ(shown->buttonTitleAtIndex(0), kit::localized("select_pic_from_camera"));
    EXPECT_EQ(shown->buttonTitleAtIndex(1), kit::localized("select_pic_from_lib"));
    EXPECT_EQ(shown->destructiveButtonIndex(), 1);
    EXPECT_EQ(shown->cancelButtonIndex(), 2);
    shown->pressButtonAtIndex(2);
    settle();
    // Style 2 is asked for when a picker opens. Leaving at the sheet comes before that, so there
    // is no style to put back and only the cancel block runs.
    EXPECT_EQ(events, (std::vector<std::string> { "cancel" }));
    EXPECT_TRUE(component.expired());

    events.clear();
    // Only the sheet is up at this point, so start() leaves picker null; it is assigned below,
    // once the camera button has opened one.
    start();
    sheet()->pressButtonAtIndex(0);
    settle();
    ASSERT_TRUE(picker = std::dynamic_pointer_cast<kit::services::ImagePickerController>(navigation->presentedViewController()));
    EXPECT_EQ(picker->picker()->sourceType(), ImagePickerSourceType::Camera);
    EXPECT_EQ(events, (std::vector<std::string> { "bar 2" }));
    picker->picker()->cancel();
}

TEST_F(ZMImageProcessControllerTest, cancellingThePickerAsksForBarStyle1OnlyWithACancelBlock)
{
    showRoot();
    auto component = start();
    picker->picker()->cancel();
    settle();
    EXPECT_EQ(events, (std::vector<std::string> { "bar 2", "bar 1", "cancel" }));
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_TRUE(component.expired());

    events.clear();
    // Clearing the block also drops the request for style 1, yet the picking still ends and the
    // component is released.
    component = start([](auto& c) { c.setCancelPickImage(nullptr); });
    picker->picker()->cancel();
    settle();
    EXPECT_EQ(events, (std::vector<std::string> { "bar 2" }));
    EXPECT_TRUE(component.expired());
}

TEST_F(ZMImageProcessControllerTest, withoutFiltersAPickWithoutAnImageClosesThePickerSilently)
{
    showRoot();
    auto component = start([](auto& c) { c.setIsUseFilter(false); });
    ASSERT_FALSE(component.expired());
    // The missing image is handed over directly instead of through the picker. The temporary from
    // lock() keeps the component alive until the call returns, even if it lets go of itself
    // meanwhile.
    component.lock()->getpickerPhotoImageSucess(picker, nullptr);
    settle();
    EXPECT_EQ(events, (std::vector<std::string> { "bar 2" }));
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_TRUE(component.expired());

    component = start([](auto& c) { c.setIsUseFilter(false); });
    // The rect covers the whole picture, so the height of 960 comes from the reduction, which
    // takes 20 rows off the top and the bottom. As results is not cleared in between, a single
    // entry also shows that the null pick added none.
    picker->picker()->finishPickingImage(sizedPicture(300, 1000), kit::ui::Rect { 0, 0, 300, 1000 });
    settle();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->size(), (kit::ui::Size { 300, 960 }));
}

TEST_F(ZMImageProcessControllerTest, onATabletThePickerPointsUpFromThePresentRectAndAnOutsideTapCancels)
{
    kit::ui::Device::configure(kit::ui::DeviceConfiguration::tablet());
    showRoot();
    auto component = start([](auto& c) { c.setIpadPresentRect({ 100, 40, 80, 80 }); });
    ASSERT_TRUE(picker);
    // The picker sits in a box inside the window here and is not presented, so shownPicker() has
    // to find it by searching the window.
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    // The box hangs below the anchor, its arrow pointing up at it.
    auto box = picker->view()->superview();
    ASSERT_TRUE(box);
    // The anchor spans y 40 to 40 + 80 = 120, so a box below it starts at 120 or later.
    EXPECT_GE(box->convertRectToView(box->bounds(), nullptr).y(), 120);

    // The shield under the box takes a tap outside it.
    const auto& layers = window->subviews();
    auto at = std::find(layers.begin(), layers.end(), box);
    ASSERT_NE(at, layers.end());
    // The view just before the box is tapped next, and at - 1 exists only if the box is not the
    // first subview.
    ASSERT_NE(at, layers.begin());
    ASSERT_FALSE(kit::testing::UiDriver(window).tap(*(at - 1)).isError());
    settle();
    EXPECT_FALSE(shownPicker());
    // A tap outside reports the cancel without asking for style 1, unlike the picker's own cancel.
    EXPECT_EQ(events, (std::vector<std::string> { "bar 2", "cancel" }));
    EXPECT_TRUE(component.expired());
}

TEST_F(ZMImageProcessControllerTest, withoutARootScreenOrWithAnUnknownSourceNothingHappens)
{
    auto orphan = ZMImageProcessController::create();
    std::weak_ptr<ZMImageProcessController> left = orphan;
    // With no root controller set, pickPhoto() takes no reference to itself, so dropping the last
    // outside one destroys the component.
    orphan->pickPhoto();
    EXPECT_EQ(sheet(), nullptr);
    orphan.reset();
    EXPECT_TRUE(left.expired()) << "a component that is not picking does not hold itself";
    showRoot();
    // A source type of 7 ends the attempt quietly: no picker, no bar style and not even a cancel
    // report.
    auto component = start([](auto& c) { c.setSourceType(7); });
    EXPECT_TRUE(component.expired());
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_TRUE(events.empty());
}

TEST_F(ZMImageProcessControllerTest, beforeVersion7ThePickersBarGetsItsBackgroundAndTint)
{
    kit::ui::Device::configure(kit::ui::DeviceConfiguration::phone4Inch().onVersion6());
    showRoot();
    start();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->navigationBar()->tintColor(), std::optional(kit::ui::Color::rgb255(245, 117, 146)));
    EXPECT_TRUE(picker->navigationBar()->backgroundImageForBarMetrics(kit::ui::BarMetrics::Default));
    picker->picker()->cancel();
}

} // namespace
} // namespace zelmora
