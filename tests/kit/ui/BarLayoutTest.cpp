/*
 * Lays out screens inside a navigation controller within a tab bar controller and checks the
 * frames, layout guides and list insets that come out. The numbers follow from a 320 by 568 screen
 * with a status bar of 20, a navigation bar of 44 and a tab bar of 49, so a list under all of them
 * gets 64 above and 49 below. The fixture builds and shows the hierarchy, and after a later change
 * the tests lay the window out again before they read. The last test uses an older system version,
 * where screens lie between the bars and lists get no inset.
 */
#include "kit/foundation/RunLoop.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Application.h"
#include "kit/ui/Device.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

using namespace kit::ui;

namespace {

// A screen whose content is a list, as screens build it: the view itself, or a list added to a
// plain view after a box that covers the screen while hidden (a base screen's tip box).
class ListScreen : public ViewController {
public:
    explicit ListScreen(bool listIsTheView)
        : m_listIsTheView(listIsTheView)
    {
    }

    void loadView() override
    {
        // Here one object is both the screen's view and the list that the tests read.
        if (m_listIsTheView)
            return setView(list = TableView::create(Screen::mainScreen().applicationFrame(), TableViewStyle::Plain));
        ViewController::loadView();
    }
    void viewDidLoad() override
    {
        // The list already exists from loadView, and going on would replace it with a second one.
        if (m_listIsTheView)
            return;
        auto tipBox = View::create(view()->bounds());
        // A hidden view ahead of the list must not cost it its inset. A shown one does, as the
        // picture case further down expects.
        tipBox->setHidden(true);
        view()->addSubview(tipBox);
        list = TableView::create(view()->bounds(), TableViewStyle::Grouped);
        // The list is sized before the bars have settled the view's frame, so it has to follow
        // later changes, for example from a height of 568 to 519.
        list->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
        view()->addSubview(list);
    }

    // Null until the view has loaded, so read it only after the screen has been shown.
    std::shared_ptr<TableView> list;

private:
    bool m_listIsTheView;
};

// The platform reset comes first because the window's initializer already reads the main screen's
// bounds.
struct BarLayoutTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    std::shared_ptr<TabBarController> tabs = TabBarController::create();

    // Puts the screen at the root of a new navigation controller, makes that the only tab and lays
    // everything out, so frames are final on return. Tests call it repeatedly on the same window,
    // each call replacing the previous tab content.
    std::shared_ptr<NavigationController> showInTab(std::shared_ptr<ViewController> screen)
    {
        auto navigation = NavigationController::create(std::move(screen));
        tabs->setViewControllers({ navigation });
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        return navigation;
    }
};

} // namespace

TEST_F(BarLayoutTest, screensUnderTranslucentBarsKeepTheirContentClearOfThem)
{
    struct Case {
        const char* name;
        bool listIsTheView;
        RectEdge edges;
        bool barHidden;
        Rect frame;
        double topGuide, bottomGuide;
        EdgeInsets inset;
    };
    // Without the bottom edge the view ends at the tab bar, 568 - 49 = 519, and its bottom guide
    // drops to 0. With no extended edges it also starts at 64, leaving 519 - 64 = 455, and needs
    // no inset at all.
    const Case cases[] = {
        { "list as the view, under both bars", true, RectEdge::All, false, { 0, 0, 320, 568 }, 64, 49,
            { 64, 0, 49, 0 } },
        { "list beside a hidden box", false, RectEdge::All, false, { 0, 0, 320, 568 }, 64, 49, { 64, 0, 49, 0 } },
        { "above the tab bar", false, RectEdge::Top | RectEdge::Left | RectEdge::Right, false, { 0, 0, 320, 519 }, 64,
            0, { 64, 0, 0, 0 } },
        { "below the bars", false, RectEdge::None, false, { 0, 64, 320, 455 }, 0, 0, {} },
        // The screen keeps the status bar free itself (a top offset of 20), once.
        { "bar hidden, no extended edges", false, RectEdge::None, true, { 0, 0, 320, 519 }, 20, 0, { 20, 0, 0, 0 } },
        { "bar hidden", true, RectEdge::All, true, { 0, 0, 320, 568 }, 20, 49, { 20, 0, 49, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = std::make_shared<ListScreen>(c.listIsTheView);
        screen->setEdgesForExtendedLayout(c.edges);
        auto navigation = showInTab(screen);
        // The bar is hidden only after a first layout with it shown, so the second layout must
        // also take back room that was given before.
        navigation->setNavigationBarHidden(c.barHidden);
        window->layoutIfNeeded();
        EXPECT_EQ(screen->view()->frame(), c.frame);
        EXPECT_EQ(screen->topLayoutGuide(), c.topGuide);
        EXPECT_EQ(screen->bottomLayoutGuide(), c.bottomGuide);
        EXPECT_EQ(screen->list->contentInset(), c.inset);
        // An inset alone would leave the list scrolled to 0 with its first row under the bar. An
        // inset of 64 therefore needs an offset of -64.
        EXPECT_EQ(screen->list->contentOffset().y, -c.inset.top) << "the first row shows below the bars";
    }
}

TEST_F(BarLayoutTest, onlyTheListAScreenLeadsWithGetsRoomAndOnlyWhereABarCoversIt)
{
    struct Case {
        const char* name;
        Rect frame;
        bool afterAPicture; // A screen that lays a picture under the bars first means its content there too.
        bool pages;
        EdgeInsets inset;
    };
    // The inset is the part really covered. The list starting at 40 has 64 - 40 = 24 under the top
    // bars, and it ends at 440, above the tab bar's edge at 519, so it gets nothing below.
    const Case cases[] = {
        { "first", { 0, 0, 320, 568 }, false, false, { 64, 0, 49, 0 } },
        { "placed below the bar", { 0, 64, 320, 455 }, false, false, {} },
        { "half under the bar", { 0, 40, 320, 400 }, false, false, { 24, 0, 0, 0 } },
        { "after a shown picture", { 0, 0, 320, 568 }, true, false, {} },
        { "a pager", { 0, 0, 320, 568 }, false, true, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = ViewController::create();
        showInTab(screen);
        if (c.afterAPicture)
            screen->view()->addSubview(View::create(screen->view()->bounds()));
        auto list = TableView::create(c.frame, TableViewStyle::Plain);
        list->setPagingEnabled(c.pages);
        screen->view()->addSubview(list);
        window->layoutIfNeeded();
        EXPECT_EQ(list->contentInset(), c.inset);
    }
}

TEST_F(BarLayoutTest, aChildControllersListIsItsOwnAndAListAddedLaterGetsItsRoom)
{
    auto screen = ViewController::create();
    showInTab(screen);
    // The child's list fills the same area as a list that would get 64 and 49. It gets nothing
    // because it belongs to another controller.
    auto child = std::make_shared<ListScreen>(true);
    screen->addChildViewController(child);
    child->view()->setFrame(screen->view()->bounds());
    screen->view()->addSubview(child->view());
    window->layoutIfNeeded();
    EXPECT_EQ(child->list->contentInset(), EdgeInsets {});
    // Taken out so that the late list becomes the first view in the screen.
    child->view()->removeFromSuperview();

    auto late = TableView::create(screen->view()->bounds(), TableViewStyle::Plain);
    screen->view()->addSubview(late);
    window->layoutIfNeeded();
    EXPECT_EQ(late->contentInset(), (EdgeInsets { 64, 0, 49, 0 }));
}

TEST_F(BarLayoutTest, hidingTheStatusBarGivesItsRoomBack)
{
    auto screen = std::make_shared<ListScreen>(true);
    auto navigation = showInTab(screen);
    auto bar = navigation->navigationBar();
    EXPECT_EQ(bar->frame(), (Rect { 0, 20, 320, 44 }));
    EXPECT_EQ(bar->statusBarBackdrop(), 20);

    // The bar moves up by 20 and keeps its height of 44, so the list's top inset falls from 64 to
    // 44. Showing the status bar again must restore both.
    Application::sharedApplication().setStatusBarHidden(true);
    window->layoutIfNeeded();
    EXPECT_EQ(bar->frame(), (Rect { 0, 0, 320, 44 }));
    EXPECT_EQ(bar->statusBarBackdrop(), 0);
    EXPECT_EQ(screen->list->contentInset(), (EdgeInsets { 44, 0, 49, 0 }));

    Application::sharedApplication().setStatusBarHidden(false);
    window->layoutIfNeeded();
    EXPECT_EQ(screen->list->contentInset(), (EdgeInsets { 64, 0, 49, 0 }));
}

TEST_F(BarLayoutTest, theBarReachesUpBehindTheStatusBarInItsOwnColour)
{
    auto navigation = showInTab(std::make_shared<ListScreen>(true));
    auto bar = navigation->navigationBar();
    bar->setBarTintColor(Color::rgb255(222, 33, 78));
    window->layoutIfNeeded();
    std::shared_ptr<View> backdrop;
    // The backdrop has no accessor here, so it is picked out as the bar's internal subview. The
    // loop keeps the last match, and the final check requires it to be the first subview, drawn
    // behind the others.
    for (const auto& view : bar->subviews()) {
        if (bar->isInternalSubview(*view))
            backdrop = view;
    }
    ASSERT_NE(backdrop, nullptr);
    EXPECT_FALSE(backdrop->isHidden());
    // The frame is in the bar's own coordinates. The bar sits at 20, so -20 reaches the top of the
    // screen.
    EXPECT_EQ(backdrop->frame(), (Rect { 0, -20, 320, 20 }));
    EXPECT_EQ(backdrop->backgroundColor(), Color::rgb255(222, 33, 78));
    EXPECT_EQ(bar->subviews().front(), backdrop) << "behind the bar's items";
}

TEST_F(BarLayoutTest, beforeVersion7ScreensLieBelowTheBarsWithNothingAdded)
{
    // Only the version changes and the screen size stays. This has to happen before the hierarchy
    // is shown, so that its first layout follows the older rules.
    Device::configure(Device::currentDevice().configuration().onVersion6());
    auto screen = std::make_shared<ListScreen>(true);
    auto navigation = showInTab(screen);
    EXPECT_EQ(tabs->view()->frame().minY(), 20) << "below the opaque strip";
    // The frame is relative to the area below the status bar strip: 568 - 20 = 548, less the two
    // bars, leaves 455.
    EXPECT_EQ(screen->view()->frame(), (Rect { 0, 44, 320, 548 - 44 - 49 }));
    EXPECT_EQ(screen->list->contentInset(), EdgeInsets {});
    EXPECT_EQ(navigation->navigationBar()->statusBarBackdrop(), 0);
}
