/*
 * Keeps a stack of view controllers and shows the top one together with a navigation bar. The
 * stack is the source of truth: syncBar rebuilds the bar's items from it, and a back tap changes
 * the stack rather than the bar. Each change first ends a running transition, then edits the
 * stack, syncs the bar and calls showTop. That swaps the views and hands over to finishShow, which
 * detaches what has left. Frames come from layoutContent, which runs after stack changes and
 * whenever the container view lays out.
 */
#include "kit/ui/NavigationController.h"

#include "kit/foundation/Log.h"
#include "kit/ui/Application.h"
#include "kit/ui/ContainerView.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Screen.h"
#include "kit/ui/SlideAnimation.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarController.h"

#include <algorithm>

namespace kit::ui {

std::shared_ptr<NavigationController> NavigationController::create(std::shared_ptr<ViewController> rootViewController)
{
    auto navigation = std::make_shared<NavigationController>();
    // Set after construction, since the controller has to be held by a shared pointer before
    // others can refer to it. Without a root the stack stays empty.
    if (rootViewController)
        navigation->setViewControllers({ std::move(rootViewController) });
    return navigation;
}

NavigationController::NavigationController() = default;

std::shared_ptr<ViewController> NavigationController::topViewController() const
{
    return m_stack.empty() ? nullptr : m_stack.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const
{
    if (auto presented = presentedViewController())
        return presented;
    return topViewController();
}

std::shared_ptr<NavigationBar> NavigationController::navigationBar()
{
    if (!m_bar) {
        m_bar = NavigationBar::create({ 0, 0, Screen::mainScreen().bounds().width(), NavigationBar::barHeight });
        m_bar->setDelegate(std::static_pointer_cast<NavigationBarDelegate>(sharedSelf<NavigationController>()));
        // Screens may have been stacked before the bar existed, when syncBar had nothing to fill.
        // m_bar must be set before this call, or it would return early again.
        syncBar(false);
    }
    return m_bar;
}

void NavigationController::loadView()
{
    // The controller holds the container, so the callback holds the controller only weakly to
    // avoid a cycle.
    auto container = ContainerView::create(Screen::mainScreen().applicationFrame(), [weak = weakSelf<NavigationController>()] {
        if (auto self = weak.lock())
            self->layoutContent();
    });
    container->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    setView(container);
    // The bar goes in before the top screen, because installView places the screen's view directly
    // below it.
    container->addSubview(navigationBar());
    if (auto top = topViewController())
        installView(top);
}

void NavigationController::installView(const std::shared_ptr<ViewController>& controller)
{
    auto view = controller->view();
    view->setFrame(contentFrame(*controller));
    this->view()->insertSubviewBelow(view, navigationBar());
}

double NavigationController::statusBarGap() const
{
    // Gives 0 before the view is loaded, so that asking for the gap doesn't load it. The cast is
    // needed because view() is not const.
    return isViewLoaded() ? statusBarOverlap(*const_cast<NavigationController*>(this)->view()) : 0;
}

// As version 7 lays a screen out: under a hidden bar from the top of the screen (the screen keeps
// the status bar free itself), under a shown one when it extends its layout there and the bar is
// translucent (or it asks for opaque bars too), else below the bar; under a tab bar unless it
// leaves out the bottom edge.
Rect NavigationController::contentFrame(const ViewController& controller) const
{
    if (!isViewLoaded())
        return Screen::mainScreen().applicationFrame();
    Rect bounds = const_cast<NavigationController*>(this)->view()->bounds();
    auto edges = controller.edgesForExtendedLayout();
    bool underTop = laysOutUnderStatusBar() && hasAny(edges, RectEdge::Top);
    double top = 0;
    // With a gap of 20 the content starts at 20 + 44 = 64, or at 0 when it runs under the bar.
    // m_bar is read directly because loadView makes the bar along with the view.
    if (!m_barHidden && !(underTop && (m_bar->isTranslucent() || controller.extendedLayoutIncludesOpaqueBars())))
        top = statusBarGap() + NavigationBar::barHeight;
    double bottom = bounds.height();
    if (!hasAny(edges, RectEdge::Bottom) || !laysOutUnderStatusBar())
        bottom -= tabBarOverlap();
    // In a view 568 high, a top of 64 and a tab bar overlap of 49 that is left out give a height
    // of 455; the max keeps a very small view from getting a negative one.
    return { 0, top, bounds.width(), std::max(0.0, bottom - top) };
}

void NavigationController::layoutContent()
{
    if (!isViewLoaded())
        return;
    double gap = statusBarGap();
    // This call makes the bar if needed, so the lines below can use m_bar.
    navigationBar()->setFrame({ 0, gap, view()->bounds().width(), NavigationBar::barHeight });
    m_bar->setStatusBarBackdrop(m_barHidden ? 0 : gap);
    m_bar->setHidden(m_barHidden);
    auto top = topViewController();
    // A screen whose view isn't loaded is left alone; layout must not be what loads it.
    if (!top || !top->isViewLoaded())
        return;
    Rect frame = contentFrame(*top);
    top->view()->setFrame(frame);
    double barsBottom = gap + (m_barHidden ? 0 : NavigationBar::barHeight);
    double tabBarTop = view()->bounds().height() - tabBarOverlap();
    // The guides tell the screen how much of its own frame the bars cover. A frame from 0 to 568
    // under bars ending at 64 and a tab bar starting at 519 gets 64 and 49; a frame that starts at
    // 64 gets 0 at the top.
    top->setLayoutGuides(std::max(0.0, barsBottom - frame.minY()), std::max(0.0, frame.maxY() - tabBarTop));
}

// How far the tab bar reaches over this controller's view from its bottom edge.
double NavigationController::tabBarOverlap() const
{
    auto tabs = tabBarController();
    if (!tabs || !isViewLoaded() || !tabs->isViewLoaded() || tabs->tabBar()->isHidden())
        return 0;
    auto self = const_cast<NavigationController*>(this)->view();
    // The two views have different parents, so the tab bar is converted into this view's
    // coordinates before the edges are compared. The clamp gives 0 for a bar wholly below the view
    // and at most the bar's height.
    Rect bar = tabs->tabBar()->convertRectToView(tabs->tabBar()->bounds(), self.get());
    return std::clamp(self->bounds().maxY() - bar.minY(), 0.0, bar.height());
}

void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    m_barHidden = hidden;
    layoutContent();
}

void NavigationController::syncBar(bool animated)
{
    // Nothing is lost without a bar: navigationBar() syncs when it makes one.
    if (!m_bar)
        return;
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (auto& controller : m_stack)
        items.push_back(controller->navigationItem());
    m_bar->setItems(std::move(items), animated);
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated)
{
    if (!controller || std::find(m_stack.begin(), m_stack.end(), controller) != m_stack.end()) {
        log::warning("push: the screen is missing or already on the stack");
        return;
    }
    // Ended before the old top is read and the stack changes, so the earlier change is completed
    // on its own terms.
    finishPendingTransition();
    auto from = topViewController();
    addChildViewController(controller);
    m_stack.push_back(controller);
    syncBar(animated);
    showTop(from, {}, animated);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated)
{
    // The root can't be popped; a stack of one is left as it is.
    if (m_stack.size() < 2)
        return nullptr;
    finishPendingTransition();
    auto popped = m_stack.back();
    m_stack.pop_back();
    syncBar(animated);
    showTop(popped, { popped }, animated);
    return popped;
}

NavigationController::Stack NavigationController::popToRootViewControllerAnimated(bool animated)
{
    if (m_stack.empty())
        return {};
    return popToViewController(m_stack.front(), animated);
}

NavigationController::Stack NavigationController::popToViewController(const std::shared_ptr<ViewController>& controller,
    bool animated)
{
    auto found = std::find(m_stack.begin(), m_stack.end(), controller);
    // An unknown controller, or one already on top, leaves nothing to pop.
    if (found == m_stack.end() || found + 1 == m_stack.end())
        return {};
    finishPendingTransition();
    auto from = topViewController();
    // Copied before the erase, which drops the stack's own references. From A, B, C, D back to B
    // this holds C and D, and D is the one that leaves the screen.
    Stack popped(found + 1, m_stack.end());
    m_stack.erase(found + 1, m_stack.end());
    syncBar(animated);
    showTop(from, popped, animated);
    return popped;
}

void NavigationController::setViewControllers(Stack controllers, bool animated)
{
    finishPendingTransition();
    auto from = topViewController();
    Stack removed;
    // Only controllers absent from the new list are detached later; those in both keep their place
    // as children. This has to be worked out before m_stack is overwritten.
    for (auto& old : m_stack) {
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end())
            removed.push_back(old);
    }
    for (auto& controller : controllers)
        addChildViewController(controller);
    m_stack = std::move(controllers);
    syncBar(animated);
    showTop(from, removed, animated);
}

void NavigationController::showTop(const std::shared_ptr<ViewController>& from, Stack removed, bool animated)
{
    // Popping B from A, B finds A loaded and B among the removed, so it goes back; a push removes
    // nothing, so it goes forward.
    auto to = topViewController();
    // A screen that showed before and is on top again is gone back to: the leaving one slides off
    // above it. A new top (pushed, or put in place of the old one) slides in above the old.
    bool back = to && to->isViewLoaded() && std::find(removed.begin(), removed.end(), from) != removed.end();
    // No views to swap: the top is unchanged, or loadView will install it later. The removed
    // controllers still have to lose their parent.
    if (from == to || !isViewLoaded()) {
        for (auto& controller : removed)
            controller->removeFromParentViewController();
        return stackChanged();
    }
    if (to)
        installView(to);
    // Off the screen there is nothing to animate, so the change is completed at once.
    if (!isAppearingOrAppeared()) {
        finishShow(from, to, removed, false);
        return;
    }
    if (from)
        from->beginAppearanceTransition(false, animated);
    if (to)
        to->beginAppearanceTransition(true, animated);
    if (auto delegate = m_delegate.lock(); delegate && to)
        delegate->willShowViewController(*this, *to, animated);
    // Run before the slide, so that the new screen already has its final frame and the tab bar its
    // new state.
    stackChanged();
    // Set before runTransition, whose end may come at once; set afterwards, it would stay true and
    // block the back button.
    m_transitioning = true;
    runTransition(animated, [weak = weakSelf<NavigationController>(), from, to, removed, animated] {
        if (auto self = weak.lock())
            self->finishShow(from, to, removed, animated);
    });
    // After the transition's end is set: the slides end no earlier than the leaving screen goes.
    if (animated && m_transitioning && from && to && from->isViewLoaded()) {
        // Going back, the leaving view has to lie on top to slide off and uncover the other.
        if (back)
            view()->insertSubviewAbove(from->view(), to->view());
        SlideAnimation::navigate(*from->view(), *to->view(), !back, transitionDuration);
    }
}

void NavigationController::finishShow(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
    const Stack& removed, bool animated)
{
    // Cleared first, so that code called from here on may start another change or a back tap.
    m_transitioning = false;
    if (from && from != to && from->isViewLoaded())
        from->view()->removeFromSuperview();
    for (auto& controller : removed)
        controller->removeFromParentViewController();
    if (from)
        from->endAppearanceTransition();
    if (to)
        to->endAppearanceTransition();
    if (auto delegate = m_delegate.lock(); delegate && to && isAppeared())
        delegate->didShowViewController(*this, *to, animated);
    stackChanged();
}

void NavigationController::stackChanged()
{
    // Comes before the layout, which reads whether the tab bar is hidden to find its overlap.
    if (auto tabs = tabBarController())
        tabs->updateTabBarVisibility();
    layoutContent();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::childViewControllersForAppearance() const
{
    auto top = topViewController();
    if (!top)
        return {};
    // Only the top screen takes part when this controller appears or disappears; those beneath
    // stay out of it.
    return { top };
}

bool NavigationController::shouldPopItem(NavigationBar&, NavigationItem&)
{
    // Taps during a transition are ignored, so a quick double tap goes back one screen, not two.
    if (!m_transitioning)
        popViewControllerAnimated(true);
    // By now the pop has synced the bar: from A, B, C it already holds A, B. Returning true would
    // make the bar drop B as well.
    return false; // The bar's items follow the stack.
}

} // namespace kit::ui
