/*
 * Runs the life of a screen: it loads the view on first use, keeps the tree of child controllers,
 * presents and dismisses other controllers, and keeps scroll views clear of the bars. Presenting
 * and dismissing both change the view hierarchy, send the begin half of the appearance calls, then
 * hand the rest to runTransition as a closure that sends the end half. At most one such closure
 * waits per controller, in m_pendingFinish with its run loop task in m_pendingTask, and
 * finishPendingTransition runs it early when something else must start. Parent and presenter links
 * are weak, so methods that may drop the last owner hold a strong reference to themselves first.
 */
#include "kit/ui/ViewController.h"

#include "kit/foundation/Allocator.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/Application.h"
#include "kit/ui/Device.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/SlideAnimation.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TabBarItem.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <algorithm>

namespace kit::ui {

std::shared_ptr<ViewController> ViewController::create()
{
    return std::make_shared<ViewController>();
}

ViewController::ViewController() = default;

ViewController::~ViewController()
{
    // A finish still waiting is dropped here, not run, so its completion is not called.
    if (m_pendingTask)
        RunLoop::main().cancel(m_pendingTask);
    Allocator::returnFreedPagesSoon(); // What the screen held is freed by the time it runs.
}

std::shared_ptr<View> ViewController::view()
{
    if (m_view)
        return m_view;
    // An override must set the view without calling view() first: m_view is still empty then, and
    // the call would come back here without end. If the override leaves it empty, the base version
    // below makes a plain view.
    loadView();
    if (!m_view)
        ViewController::loadView();
    m_view->setViewController(weakSelf<ViewController>());
    // Runs with m_view already set, so viewDidLoad can call view() and gets the same view back.
    viewDidLoad();
    return m_view;
}

void ViewController::setView(std::shared_ptr<View> view)
{
    // The old view lets go of this controller before the new one takes it. Setting null makes the
    // controller unloaded again, and the next view() loads afresh; setView itself does not call
    // viewDidLoad.
    if (m_view)
        m_view->setViewController({});
    m_view = std::move(view);
    if (m_view)
        m_view->setViewController(weakSelf<ViewController>());
}

void ViewController::loadView()
{
    auto view = View::create(Screen::mainScreen().applicationFrame());
    view->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    m_view = std::move(view);
}

void ViewController::setTitle(std::string title)
{
    m_title = std::move(title);
    // m_title is assigned first because navigationItem() may create the item from it. A tab bar
    // item is not created just for this: tabBarItem() takes the title when it makes one.
    navigationItem()->setTitle(m_title);
    if (m_tabBarItem)
        m_tabBarItem->setTitle(m_title);
}

std::shared_ptr<NavigationItem> ViewController::navigationItem()
{
    if (!m_navigationItem)
        m_navigationItem = NavigationItem::create(m_title);
    return m_navigationItem;
}

std::shared_ptr<TabBarItem> ViewController::tabBarItem()
{
    if (!m_tabBarItem)
        m_tabBarItem = TabBarItem::create(m_title, nullptr, 0);
    return m_tabBarItem;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item)
{
    m_tabBarItem = std::move(item);
}

std::shared_ptr<NavigationController> ViewController::navigationController() const
{
    // The search starts at the parent, so the nearest enclosing one wins and a navigation
    // controller does not find itself.
    for (auto parent = parentViewController(); parent; parent = parent->parentViewController()) {
        if (auto navigation = std::dynamic_pointer_cast<NavigationController>(parent))
            return navigation;
    }
    return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const
{
    for (auto parent = parentViewController(); parent; parent = parent->parentViewController()) {
        if (auto tabs = std::dynamic_pointer_cast<TabBarController>(parent))
            return tabs;
    }
    return nullptr;
}

void ViewController::addChildViewController(std::shared_ptr<ViewController> child)
{
    if (!child || child.get() == this || child->parentViewController().get() == this)
        return;
    // Leaving the old parent comes first, so the child hears
    // didMoveToParentViewController(nullptr) before willMoveToParentViewController with the new
    // one, and is listed by one parent at a time.
    child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    child->m_parent = weakSelf<ViewController>();
    m_children.push_back(std::move(child));
}

void ViewController::removeFromParentViewController()
{
    auto parent = parentViewController();
    if (!parent)
        return;
    // The parent's list may hold the last strong reference; without this one the erase below could
    // destroy the controller before its final call.
    auto keepAlive = sharedSelf<ViewController>();
    m_parent.reset();
    auto& siblings = parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keepAlive), siblings.end());
    didMoveToParentViewController(nullptr);
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const
{
    // A controller inside a presented container has no presenter of its own, so it answers with
    // that of its nearest ancestor that has one.
    if (auto presenting = m_presenting.lock())
        return presenting;
    auto parent = parentViewController();
    return parent ? parent->presentingViewController() : nullptr;
}

bool ViewController::laysOutUnderStatusBar()
{
    // Strictly greater: 6.1 itself still lays out below the status bar.
    return foundationVersionNumber() > FoundationVersionNumber6_1;
}

void ViewController::layOutBelowTheBars()
{
    if (laysOutUnderStatusBar())
        setEdgesForExtendedLayout(RectEdge::None);
}

double ViewController::statusBarOverlap(const View& view)
{
    if (!laysOutUnderStatusBar() || Application::sharedApplication().isStatusBarHidden())
        return 0;
    double top = view.convertPointToView({ 0, 0 }, nullptr).y;
    // If the bar were 20 high, a view whose top is at 5 would be overlapped by 15, one at 20 or
    // lower by 0, and one starting above the screen by no more than 20.
    return std::clamp(Screen::statusBarHeight - top, 0.0, Screen::statusBarHeight);
}

Rect ViewController::fullScreenFrame() const
{
    if (laysOutUnderStatusBar() || m_wantsFullScreenLayout)
        return Screen::mainScreen().bounds();
    return Screen::mainScreen().applicationFrame();
}

std::shared_ptr<ViewController> ViewController::presentationRoot()
{
    auto root = sharedSelf<ViewController>();
    while (auto parent = root->parentViewController())
        root = parent;
    return root;
}

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
    std::function<void()> completion)
{
    auto presenter = presentationRoot();
    if (!controller || controller->m_presenting.lock())
        return;
    // m_presented is cleared only when a dismissal finishes, so a presentation asked for while one
    // is still animating is turned down too.
    if (presenter->m_presented) {
        log::warning("present: the screen is already presenting another one");
        return;
    }
    // isViewLoaded() is asked first so that the check does not load a view merely to learn that it
    // has no window.
    auto window = presenter->isViewLoaded() ? presenter->view()->window() : nullptr;
    if (!window) {
        log::warning("present: the presenting screen is not in a window");
        return;
    }
    // runTransition would finish a waiting transition as well, but only after the begin calls
    // below; its end calls would then settle the new appearance state too early.
    presenter->finishPendingTransition();
    presenter->m_presented = controller;
    controller->m_presenting = presenter;
    auto view = controller->view();
    view->setFrame(controller->fullScreenFrame());
    window->addSubview(view);
    // Measured after the view is in the window, since the overlap depends on where the view's top
    // lies there.
    controller->setLayoutGuides(statusBarOverlap(*view), 0);
    presenter->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    // The presenter stores this closure itself, so it captures itself weakly; a strong capture
    // would be a cycle. Without animation the closure, completion included, has run by the time
    // this call returns.
    presenter->runTransition(animated, [weak = presenter->weakSelf<ViewController>(), controller, completion] {
        if (auto self = weak.lock())
            self->finishPresentation(controller, completion);
    });
    if (animated)
        SlideAnimation::presentModally(*view, true, transitionDuration);
}

void ViewController::finishPresentation(std::shared_ptr<ViewController> presented, std::function<void()> completion)
{
    if (m_view)
        m_view->removeFromSuperview(); // Covered by the presented screen.
    endAppearanceTransition();
    presented->endAppearanceTransition();
    if (completion)
        completion();
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion)
{
    // What this controller presents goes first, then the controller itself, then the question
    // passes to the parent. A button in a page of a presented navigation controller thus dismisses
    // the whole navigation controller. If no ancestor is involved in a presentation, nothing
    // happens and the completion is not called.
    if (m_presented)
        return dismissPresented(animated, std::move(completion));
    if (auto presenting = m_presenting.lock())
        return presenting->dismissPresented(animated, std::move(completion));
    if (auto parent = parentViewController())
        parent->dismissViewControllerAnimated(animated, std::move(completion));
}

void ViewController::dismissPresented(bool animated, std::function<void()> completion)
{
    finishPendingTransition();
    // Ordered from the nearest presented controller to the topmost: if A presents B and B presents
    // C, dismissing from A gives { B, C }. Only C hears the disappearance, because B already
    // disappeared when C covered it.
    std::vector<std::shared_ptr<ViewController>> chain;
    for (auto presented = m_presented; presented; presented = presented->m_presented) {
        presented->finishPendingTransition();
        chain.push_back(presented);
    }
    auto top = chain.back();
    auto window = chain.front()->isViewLoaded() ? chain.front()->view()->window() : nullptr;
    if (window) {
        view()->setFrame(fullScreenFrame());
        window->insertSubviewBelow(view(), chain.front()->view());
    }
    top->beginAppearanceTransition(false, animated);
    beginAppearanceTransition(true, animated);
    // The chain is captured strongly because the m_presented links that own these controllers are
    // cut inside; they must live until their last calls are made.
    runTransition(animated, [weak = weakSelf<ViewController>(), chain, completion] {
        auto self = weak.lock();
        for (auto& presented : chain) {
            if (presented->isViewLoaded())
                presented->view()->removeFromSuperview();
            presented->m_presenting.reset();
        }
        chain.back()->endAppearanceTransition();
        for (auto& presented : chain)
            presented->m_presented.reset();
        if (self) {
            self->m_presented.reset();
            self->endAppearanceTransition();
        }
        // Last, when the links are cleared and the appearance has settled, so the completion can
        // present another controller from here.
        if (completion)
            completion();
    });
    if (animated && top->isViewLoaded() && top->view()->superview())
        SlideAnimation::presentModally(*top->view(), false, transitionDuration);
}

void ViewController::runTransition(bool animated, std::function<void()> finish)
{
    finishPendingTransition();
    if (!animated)
        return finish();
    m_pendingFinish = std::move(finish);
    m_pendingTask = RunLoop::main().postAfter(transitionDuration, [weak = weakSelf<ViewController>()] {
        if (auto self = weak.lock()) {
            // The task is already running, so its number is cleared to keep
            // finishPendingTransition from cancelling it.
            self->m_pendingTask = 0;
            self->finishPendingTransition();
        }
    });
}

void ViewController::finishPendingTransition()
{
    if (!m_pendingFinish)
        return;
    if (m_pendingTask)
        RunLoop::main().cancel(m_pendingTask);
    m_pendingTask = 0;
    // Moved out and cleared before the call: the finish may start a new transition, which comes
    // back here through runTransition and must not find the old one, and must be able to store its
    // own.
    auto finish = std::move(m_pendingFinish);
    m_pendingFinish = nullptr;
    // The finish may release the last owner of this controller.
    auto keepAlive = sharedSelf<ViewController>();
    finish();
}

std::vector<std::shared_ptr<ViewController>> ViewController::childViewControllersForAppearance() const
{
    std::vector<std::shared_ptr<ViewController>> shown;
    for (auto& child : m_children) {
        // Children whose view is not loaded, or is loaded but outside this view, are passed over
        // without loading anything.
        if (m_view && child->isViewLoaded() && child->m_view->isDescendantOfView(m_view.get()))
            shown.push_back(child);
    }
    return shown;
}

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated)
{
    auto target = isAppearing ? Appearance::Appearing : Appearance::Disappearing;
    auto settled = isAppearing ? Appearance::Appeared : Appearance::Disappeared;
    // A call in the opposite direction halfway through does pass: Appearing turns into
    // Disappearing, and viewDidAppear is then not heard for the appearance cut short.
    if (m_appearance == target || m_appearance == settled)
        return;
    auto keepAlive = sharedSelf<ViewController>();
    // Set before the callbacks, so a repeated begin made from inside one of them is dropped.
    m_appearance = target;
    m_appearanceAnimated = animated;
    if (isAppearing) {
        // Loads the view if needed, so viewDidLoad comes before viewWillAppear.
        view();
        viewWillAppear(animated);
    } else {
        viewWillDisappear(animated);
    }
    // Asked for after the callback, so children that it added to the view are included.
    for (auto& child : childViewControllersForAppearance())
        child->beginAppearanceTransition(isAppearing, animated);
}

void ViewController::endAppearanceTransition()
{
    if (m_appearance != Appearance::Appearing && m_appearance != Appearance::Disappearing)
        return;
    auto keepAlive = sharedSelf<ViewController>();
    bool appearing = m_appearance == Appearance::Appearing;
    m_appearance = appearing ? Appearance::Appeared : Appearance::Disappeared;
    if (appearing)
        viewDidAppear(m_appearanceAnimated);
    else
        viewDidDisappear(m_appearanceAnimated);
    // All children are told, not just those shown now, so one whose view left since the begin call
    // still gets its end; children not in transition ignore it. The copy allows the callbacks to
    // add or remove children meanwhile.
    for (auto& child : std::vector(m_children))
        child->endAppearanceTransition();
}

std::shared_ptr<Responder> ViewController::nextResponder() const
{
    // Events go from the view's controller to the view's superview; only a view without one, or
    // not loaded, passes them straight to the parent controller.
    if (m_view) {
        if (auto superview = m_view->superview())
            return superview;
    }
    return parentViewController();
}

void ViewController::setLayoutGuides(double top, double bottom)
{
    m_topLayoutGuide = top;
    m_bottomLayoutGuide = bottom;
    adjustScrollViewInsets();
}

void ViewController::viewLaidOut()
{
    adjustScrollViewInsets();
    viewDidLayoutSubviews();
}

// As version 7 does, the content scroll view is the view itself or else its first subview; a
// hidden one (a tip box waiting to be shown) does not count, and a child controller's view is its
// own. It gets the part of the guides it lies under: placed below the bars by the screen, nothing.
// A pager is left alone: its pages fill its frame, bars over them by design.
void ViewController::adjustScrollViewInsets()
{
    if (!m_adjustsScrollViewInsets || !m_view || !laysOutUnderStatusBar())
        return;
    auto scroll = std::dynamic_pointer_cast<ScrollView>(m_view);
    Rect frame { 0, 0, m_view->bounds().width(), m_view->bounds().height() };
    if (!scroll) {
        const auto& subviews = m_view->subviews();
        auto first = std::find_if(subviews.begin(), subviews.end(), [](const auto& view) { return !view->isHidden(); });
        if (first == subviews.end() || (*first)->viewController())
            return;
        scroll = std::dynamic_pointer_cast<ScrollView>(*first);
        // Taking off the bounds origin measures the frame from the visible top edge, as the guides
        // are, even when the view's own content is scrolled.
        frame = (*first)->frame().offsetBy(-m_view->bounds().minX(), -m_view->bounds().minY());
    }
    if (!scroll || scroll->isPagingEnabled())
        return;
    // In a view 480 high with guides of 64 and 49, a scroll view from 44 to 444 gets 64 - 44 = 20
    // at the top and 444 - 431 = 13 at the bottom.
    double top = std::max(0.0, m_topLayoutGuide - frame.minY());
    double bottom = std::max(0.0, frame.maxY() - (m_view->bounds().height() - m_bottomLayoutGuide));
    // Neither inset exceeds the scroll view's height: one 30 high at the top under a guide of 64
    // gets 30.
    scroll->adjustInsetsForBars(std::min(top, frame.height()), std::min(bottom, frame.height()));
}

} // namespace kit::ui
