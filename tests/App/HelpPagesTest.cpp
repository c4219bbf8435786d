/*
 * Drives the help guide and the page control with image dots through drags, device changes and run
 * loop time, and checks what ends up on screen. The fixture installs a delegate that records the
 * states it is told of, and its helpers find the guide's scroll view, a page by its x position and
 * the image on that page. Guide tests ask for the view first, then move the scroll view or the
 * page control. Where an animation or delayed work may follow, they advance the main run loop
 * before judging the result.
 */
#include "App/HelpPageViewController.h"
#include "App/HelpViewController.h"
#include "App/MyPageControl.h"
#include "App/ZelmoraAppDelegate.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Application.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/PageControl.h"

#include <gtest/gtest.h>

using namespace zelmora;
using namespace kit::ui;

namespace {

// Records the calls, so a test can check which state was reported and how often; an empty list
// shows that none was.
struct CountingDelegate : ZelmoraAppDelegate {
    void applicationChangedState(int state) override { states.push_back(state); }
    std::vector<int> states;
};

struct HelpPagesTest : ::testing::Test {
    // Members are built in declaration order, so this exists before the delegate is made and
    // before the constructor body touches the shared application, and it is destroyed after the
    // delegate pointer.
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<CountingDelegate> delegate = std::make_shared<CountingDelegate>();

    HelpPagesTest() { Application::sharedApplication().setDelegate(delegate); }

    static void drag(ScrollView& scroll, std::initializer_list<double> offsets)
    {
        // The offsets are absolute content positions, not distances, and the drag stays open: a
        // test that cares about the release must call endDragging() itself.
        scroll.beginDragging();
        for (double x : offsets)
            scroll.dragToContentOffset({ x, 0 });
    }
    static std::shared_ptr<ScrollView> pages(HelpViewController& help)
    {
        return kit::testing::UiDriver(help.view()).findByType<ScrollView>();
    }
    // The view laid at the page's place in the scroll view, once the page is loaded.
    static std::shared_ptr<kit::ui::View> pageView(HelpViewController& help, size_t page)
    {
        for (const auto& view : pages(help)->subviews()) {
            // Pages are 320 points wide, so page 1 is looked for at x 320. Exact comparison works
            // because whole multiples of 320 have an exact double value.
            if (view->frame().origin.x == 320.0 * double(page))
                return view;
        }
        return nullptr;
    }
    static std::string shownImage(HelpViewController& help, size_t page)
    {
        auto view = pageView(help, page);
        auto image = view ? kit::testing::UiDriver(view).findByType<ImageView>() : nullptr;
        // A missing page, a page without an image view and an image view without an image give the
        // same text, so a failed check prints it instead of following a null pointer.
        return image && image->image() ? image->image()->name() : "(not loaded)";
    }
};

} // namespace

TEST_F(HelpPagesTest, picturesFollowTheScreen)
{
    // This first check relies on the device the fixture leaves configured; the later two show that
    // the names are worked out anew at each call.
    EXPECT_EQ(HelpViewController::pagesForScreen(), (std::vector<std::string> { "help_01-568h@2x.jpg", "help_02-568h@2x.jpg" }));
    Device::configure(DeviceConfiguration::phone35Inch());
    EXPECT_EQ(HelpViewController::pagesForScreen(), (std::vector<std::string> { "help_01@2x.jpg", "help_02@2x.jpg" }));
    Device::configure(DeviceConfiguration::tablet());
    EXPECT_EQ(HelpViewController::pagesForScreen(), (std::vector<std::string> { "help_01@2x.jpg", "help_02@2x.jpg" }));
}

TEST_F(HelpPagesTest, guideLoadsItsPagesAndHasAnEmptyPageAfterThem)
{
    auto help = HelpViewController::create();
    help->view();
    auto scroll = pages(*help);
    // Two pictures and one empty page: 3 * 320 = 960 points wide.
    EXPECT_EQ(scroll->contentSize(), (Size { 320 * 3, 568 }));
    EXPECT_TRUE(scroll->isPagingEnabled());
    EXPECT_FALSE(scroll->scrollsToTop());
    EXPECT_EQ(shownImage(*help, 0), "help_01-568h@2x.jpg");
    EXPECT_EQ(shownImage(*help, 1), "help_02-568h@2x.jpg");
    ASSERT_NE(pageView(*help, 1), nullptr);
    EXPECT_EQ(pageView(*help, 1)->frame(), Rect(320, 0, 320, 568));
    EXPECT_EQ(pageView(*help, 1)->backgroundColor(), Color::black());
    // Only 0 and 1 have pictures, so a request on either side of that range must add no subview.
    help->loadScrollViewWithPage(2);
    help->loadScrollViewWithPage(-1);
    EXPECT_EQ(scroll->subviews().size(), 2u);
}

TEST_F(HelpPagesTest, swipingOntoTheEmptyPageClosesTheGuideOnce)
{
    auto help = HelpViewController::create();
    auto pageControl = PageControl::create();
    pageControl->setNumberOfPages(2);
    help->setPageControl(pageControl);
    help->view();
    // Offset 320 is the last picture, so nothing may be reported yet.
    drag(*pages(*help), { 100, 320 });
    EXPECT_EQ(pageControl->currentPage(), 1);
    EXPECT_TRUE(delegate->states.empty());
    // The empty page starts at 640. The drag reaches it, goes past it and comes back before the
    // release, which gives several chances to report the end, yet one state is expected.
    drag(*pages(*help), { 500, 640, 700, 660 });
    pages(*help)->endDragging();
    kit::RunLoop::main().advance(1);
    EXPECT_EQ(delegate->states, std::vector<int> { 4 }); // The delegate's "help finished".
}

TEST_F(HelpPagesTest, pageControlScrollsToItsPage)
{
    auto help = HelpViewController::create();
    auto pageControl = PageControl::create();
    pageControl->setNumberOfPages(2);
    help->setPageControl(pageControl);
    help->view();
    // changePage() takes no argument, so the target page has to be set on the control first.
    pageControl->setCurrentPage(1);
    help->changePage();
    EXPECT_EQ(pageControl->currentPage(), 1); // The animated scroll does not move the control back.
    kit::RunLoop::main().advance(1);
    EXPECT_EQ(pages(*help)->contentOffset().x, 320);
    EXPECT_TRUE(delegate->states.empty());
}

TEST_F(HelpPagesTest, pageControlWithImagesDrawsItsDots)
{
    auto plain = MyPageControl::create({ 0, 0, 100, 37 });
    plain->setNumberOfPages(3);
    plain->updateDots();
    EXPECT_TRUE(plain->subviews().empty()); // Without images: the platform's dots.

    auto normal = Image::imageNamed("dot_on");
    auto other = Image::imageNamed("dot_off");
    auto dots = MyPageControl::create({ 0, 0, 100, 37 });
    dots->setNumberOfPages(3);
    // The current page shows the image set as normal and the others show the highlighted one: with
    // page 1 current, dot 0 is `other` and dot 1 is `normal`.
    dots->setCurrentPage(1);
    dots->setImagePageStateNormal(normal);
    dots->setImagePageStateHighlighted(other);
    std::vector<std::shared_ptr<ImageView>> shown;
    for (const auto& view : dots->subviews()) {
        if (auto dot = std::dynamic_pointer_cast<ImageView>(view))
            shown.push_back(dot);
    }
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0]->image(), other);
    EXPECT_EQ(shown[1]->image(), normal);
    // The numbers fit three 16-point cells centred in 100 points: (100 - 48) / 2 = 26, two cells
    // add 32, and a 7-point dot centred in its cell adds 4.5, so x is 62.5. Vertically (37 - 7) /
    // 2 = 15.
    EXPECT_EQ(shown[2]->frame(), Rect(26 + 32 + 4.5, 15, 7, 7));
}
