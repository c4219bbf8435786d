/*
 * Moves recording screens through navigation, tab bar and modal containers and compares the order
 * of their life-cycle calls with the expected one. The screens write into one shared journal, and
 * a test takes its entries after a step, so an expectation covers just what happened since the
 * last take. Animated transitions end when the test advances the main run loop, which lets it look
 * at the state before, during and after a slide. The last test uses the same clock to check when
 * freed memory pages are returned.
 */
#include "RecordingViewController.h"

#include "kit/foundation/Allocator.h"
#include "kit/foundation/RunLoop.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kit::ui;
using kit::ui::testing::Journal;
using kit::ui::testing::RecordingViewController;

namespace {

struct ControllerLifeCycleTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    // Shared with the screens, which may outlive a step of the test; they keep writing to this
    // same object after it has been emptied.
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());

    std::shared_ptr<RecordingViewController> screen(const char* name)
    {
        return RecordingViewController::create(name, journal);
    }
    // Swaps the contents for an empty journal and leaves the object in place, so the screens'
    // pointers stay good. A call whose result is dropped serves to discard the entries of the
    // setup.
    Journal take() { return std::exchange(*journal, {}); }
    void advance(double seconds) { kit::RunLoop::main().advance(seconds); }
};

} // namespace

TEST_F(ControllerLifeCycleTest, pushAndPopRunThePlatformOrderAfterTheTransition)
{
    auto a = screen("A");
    auto navigation = NavigationController::create(a);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    EXPECT_EQ(take(), (Journal { "A.didLoad", "A.willAppear", "A.didAppear" }));

    auto b = screen("B");
    navigation->pushViewController(b, true);
    // The will calls come at once, the did calls when the slide is over. B's view is loaded before
    // A is told that it will disappear.
    EXPECT_EQ(take(), (Journal { "B.didLoad", "A.willDisappear", "B.willAppear" }));
    advance(0.3);
    EXPECT_TRUE(journal->empty()); // The slide takes 0.35 s.
    // 0.3 + 0.1 = 0.4 s is past the end of the 0.35 s slide.
    advance(0.1);
    EXPECT_EQ(take(), (Journal { "A.didDisappear", "B.didAppear" }));
    EXPECT_EQ(b->navigationController(), navigation);
    EXPECT_EQ(b->view()->superview(), navigation->view());
    EXPECT_EQ(a->view()->superview(), nullptr);

    auto popped = navigation->popViewControllerAnimated(true);
    EXPECT_EQ(popped, b);
    EXPECT_EQ(take(), (Journal { "B.willDisappear", "A.willAppear" }));
    EXPECT_EQ(b->navigationController(), navigation); // Still on its way out.
    advance(0.35);
    EXPECT_EQ(take(), (Journal { "B.didDisappear", "A.didAppear" }));
    EXPECT_EQ(b->navigationController(), nullptr);

    // B's view is still loaded from the first push, so there is no second didLoad, and without
    // animation all four calls come before the push returns.
    navigation->pushViewController(b, false);
    EXPECT_EQ(take(), (Journal { "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear" }));
}

// A screen put in place of the top one slides in above it, and takes taps from the start; a screen
// gone back to lies under the leaving one until that has slid off.
TEST_F(ControllerLifeCycleTest, aReplacedTopSlidesInAboveTheOldOne)
{
    auto a = screen("A");
    auto navigation = NavigationController::create(a);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    auto b = screen("B");
    navigation->setViewControllers({ b }, true);
    // No time has been advanced, so the slide is still at its start when the tap point is looked
    // up.
    auto hit = window->hitTest({ 160, 300 }, nullptr);
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->isDescendantOfView(b->view().get()));
    advance(0.4);

    auto c = screen("C");
    navigation->pushViewController(c, false);
    navigation->popViewControllerAnimated(true);
    // Subviews are listed from back to front, so a higher index means nearer to the viewer. The
    // order is read in the middle of the pop, while both views are still in the list.
    const auto& shown = navigation->view()->subviews();
    auto at = [&](ViewController& controller) {
        return std::find(shown.begin(), shown.end(), controller.view()) - shown.begin();
    };
    EXPECT_GT(at(*c), at(*b));
    advance(0.4);
    EXPECT_EQ(c->view()->superview(), nullptr);
}

TEST_F(ControllerLifeCycleTest, aSecondPushFinishesTheFirstTransitionFirst)
{
    auto a = screen("A");
    auto navigation = NavigationController::create(a);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    take();
    navigation->pushViewController(screen("B"), true);
    navigation->pushViewController(screen("C"), true);
    // The second push ends the running slide on the spot: A and B get their did calls before C is
    // even loaded. Without that, B would be told to disappear before it had appeared.
    EXPECT_EQ(take(), (Journal { "B.didLoad", "A.willDisappear", "B.willAppear", "A.didDisappear", "B.didAppear",
                          "C.didLoad", "B.willDisappear", "C.willAppear" }));
    // Counts from the second push; the first transition has nothing left to wait for.
    advance(0.35);
    EXPECT_EQ(take(), (Journal { "B.didDisappear", "C.didAppear" }));

    auto popped = navigation->popToRootViewControllerAnimated(false);
    // B and C both leave the stack, but B was not on screen, so the journal names just C and A.
    EXPECT_EQ(popped.size(), 2u);
    EXPECT_EQ(take(), (Journal { "C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear" }));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(ControllerLifeCycleTest, offScreenPushesOnlyChangeTheStack)
{
    auto navigation = NavigationController::create(screen("A"));
    navigation->pushViewController(screen("B"), true);
    // Without a window nothing is loaded, not even for an animated push. Once shown, only the top
    // screen loads: the journal never mentions A, yet the back button can still show its title.
    EXPECT_TRUE(journal->empty());
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    EXPECT_EQ(take(), (Journal { "B.didLoad", "B.willAppear", "B.didAppear" }));
    window->layoutIfNeeded();
    ASSERT_NE(navigation->navigationBar()->backButton(), nullptr);
    EXPECT_EQ(navigation->navigationBar()->backButton()->currentTitle(), "A");
}

TEST_F(ControllerLifeCycleTest, presentAndDismissCoverTheWholeScreen)
{
    auto a = screen("A");
    auto tabs = TabBarController::create();
    // The second tab is not selected, so T2 stays unloaded and appears in none of the journals
    // below.
    tabs->setViewControllers({ NavigationController::create(a), NavigationController::create(screen("T2")) });
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    EXPECT_EQ(take(), (Journal { "A.didLoad", "A.willAppear", "A.didAppear" }));

    auto modal = screen("M");
    auto carrier = NavigationController::create(modal);
    bool presented = false;
    a->presentViewController(carrier, true, [&] { presented = true; });
    EXPECT_EQ(take(), (Journal { "M.didLoad", "A.willDisappear", "M.willAppear" }));
    // The request came from A, deep inside a tab, but the outermost container does the presenting,
    // so the tab bar is covered too.
    EXPECT_EQ(carrier->presentingViewController(), tabs);
    advance(0.35);
    EXPECT_TRUE(presented);
    EXPECT_EQ(take(), (Journal { "A.didDisappear", "M.didAppear" }));
    // The covered tree is taken out of the window when the transition ends and put back by the
    // dismissal below.
    EXPECT_EQ(window->subviews(), (std::vector<std::shared_ptr<View>> { carrier->view() }));

    bool dismissed = false;
    modal->dismissViewControllerAnimated(true, [&] { dismissed = true; }); // Asked of the presented screen's child.
    EXPECT_EQ(take(), (Journal { "M.willDisappear", "A.willAppear" }));
    advance(0.35);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(take(), (Journal { "M.didDisappear", "A.didAppear" }));
    EXPECT_EQ(tabs->presentedViewController(), nullptr);
    EXPECT_EQ(window->subviews(), (std::vector<std::shared_ptr<View>> { tabs->view() }));
}

TEST_F(ControllerLifeCycleTest, presentingTwiceFromOneScreenIsRefused)
{
    auto a = screen("A");
    window->setRootViewController(a);
    window->makeKeyAndVisible();
    a->presentViewController(screen("M1"), false);
    // Discards the calls of the first presentation, so that an empty journal afterwards shows that
    // M2 was neither loaded nor shown.
    take();
    a->presentViewController(screen("M2"), false);
    EXPECT_TRUE(journal->empty());
}

TEST_F(ControllerLifeCycleTest, tabChangesAskTheDelegateOnlyForTaps)
{
    struct Delegate : TabBarControllerDelegate {
        // The same journal the screens write to, so the delegate's calls can be placed among
        // theirs: the question comes before anything loads, the report after the last did call.
        std::shared_ptr<Journal> journal;
        bool allow = true;
        bool shouldSelectViewController(TabBarController&, ViewController& controller) override
        {
            journal->push_back("should:" + controller.title());
            return allow;
        }
        void didSelectViewController(TabBarController&, ViewController& controller) override
        {
            journal->push_back("did:" + controller.title());
        }
    };
    auto delegate = std::make_shared<Delegate>();
    delegate->journal = journal;
    auto first = screen("One"), second = screen("Two");
    auto tabs = TabBarController::create();
    tabs->setDelegate(delegate);
    tabs->setViewControllers({ first, second });
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    take();

    tabs->selectByUser(1);
    EXPECT_EQ(take(), (Journal { "should:Two", "Two.didLoad", "One.willDisappear", "Two.willAppear", "One.didDisappear",
                          "Two.didAppear", "did:Two" }));
    // A refusal must leave both the index and the marked tab bar item alone, since the two could
    // otherwise drift apart.
    delegate->allow = false;
    tabs->selectByUser(0);
    EXPECT_EQ(take(), (Journal { "should:One" }));
    EXPECT_EQ(tabs->selectedIndex(), 1);
    EXPECT_EQ(tabs->tabBar()->selectedItem(), second->tabBarItem());

    // A change from code goes through although the delegate still refuses, and leaves neither
    // "should" nor "did" in the journal.
    tabs->setSelectedIndex(0);
    EXPECT_EQ(take(), (Journal { "Two.willDisappear", "One.willAppear", "Two.didDisappear", "One.didAppear" }));
}

TEST_F(ControllerLifeCycleTest, pushedScreenCanHideTheTabBar)
{
    auto a = screen("A");
    auto navigation = NavigationController::create(a);
    auto tabs = TabBarController::create();
    tabs->setViewControllers({ navigation });
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    EXPECT_EQ(a->view()->frame(), (Rect { 0, 0, 320, 568 })); // Under the translucent bars on version 7.

    auto detail = screen("Detail");
    detail->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(detail, false);
    // The bar follows the screen on top: hidden with the push, back with the pop.
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    navigation->popViewControllerAnimated(false);
    EXPECT_FALSE(tabs->tabBar()->isHidden());

    auto boxed = screen("Boxed");
    boxed->setEdgesForExtendedLayout(RectEdge::None);
    navigation->pushViewController(boxed, false);
    // With no extended edges the view stays clear of both bars: it starts at 64 and is 568 - 64 -
    // 49 = 455 high, so it ends at 519, where the tab bar begins.
    EXPECT_EQ(boxed->view()->frame(), (Rect { 0, 64, 320, 568 - 64 - 49 }));
}

// A closed screen's memory lies all over the heap; the free pages go back to the system once no
// screen has closed for a while, in one go for screens that close together.
TEST_F(ControllerLifeCycleTest, freedPagesGoBackOnceScreensHaveStoppedClosing)
{
    // The count belongs to the whole process and may not be zero here, so the checks compare
    // against this starting value.
    const auto before = kit::Allocator::freedPagesReturns();
    auto navigation = NavigationController::create(screen("A"));
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    navigation->pushViewController(screen("B"), false);
    navigation->pushViewController(screen("C"), false);
    advance(1);
    EXPECT_EQ(kit::Allocator::freedPagesReturns(), before) << "no screen closed";

    (void)navigation->popViewControllerAnimated(false);
    // Stops just short of the quiet time. The second pop then starts the wait afresh: at the next
    // check nearly twice the quiet time has passed since C closed, but still 0.1 s too little
    // since B did.
    advance(kit::Allocator::kQuietSeconds - 0.1);
    (void)navigation->popViewControllerAnimated(false);
    advance(kit::Allocator::kQuietSeconds - 0.1);
    EXPECT_EQ(kit::Allocator::freedPagesReturns(), before) << "a screen closed lately";
    advance(0.1);
    EXPECT_EQ(kit::Allocator::freedPagesReturns(), before + 1);
    // Two closed screens give one return, and more idle time adds no other.
    advance(1);
    EXPECT_EQ(kit::Allocator::freedPagesReturns(), before + 1);
}
