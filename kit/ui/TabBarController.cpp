/*
 * Shows one of several view controllers at a time above a tab bar and keeps the bar, the selected
 * index and the view tree in agreement. Selections made in code go straight to select(); a tap
 * arrives through didSelectItem() and selectByUser(), where the delegate may refuse it. select()
 * swaps the views and sends the appearance calls, and layoutContent() sizes the selected screen
 * and tells it how much the bars cover. Before the view is loaded only the index and the bar's
 * selection change, and loadView() puts the selected screen in place later.
 */
#include "kit/ui/TabBarController.h"

#include "kit/ui/ContainerView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TabBarItem.h"

#include <algorithm>

namespace kit::ui {

std::shared_ptr<TabBarController> TabBarController::create()
{
    return std::make_shared<TabBarController>();
}

TabBarController::TabBarController() = default;

std::shared_ptr<TabBar> TabBarController::tabBar()
{
    // Made on first use, not in the constructor, because the delegate reference needs a controller
    // that is already shared.
    if (!m_tabBar) {
        Rect screen = Screen::mainScreen().bounds();
        m_tabBar = TabBar::create({ 0, screen.height() - TabBar::barHeight, screen.width(), TabBar::barHeight });
        m_tabBar->setDelegate(std::static_pointer_cast<TabBarDelegate>(sharedSelf<TabBarController>()));
    }
    return m_tabBar;
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool)
{
    // Fetched before the list is replaced, as the stored index only means something for the old
    // list.
    auto previous = selectedViewController();
    for (auto& old : m_controllers) {
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end())
            old->removeFromParentViewController();
    }
    m_controllers = std::move(controllers);
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (auto& controller : m_controllers) {
        addChildViewController(controller);
        items.push_back(controller->tabBarItem());
    }
    tabBar()->setItems(std::move(items));
    auto kept = std::find(m_controllers.begin(), m_controllers.end(), previous);
    // With B selected, going from A, B to B, C keeps B at index 0. If B is gone the first
    // controller is taken, and an empty list gives -1.
    int index = kept != m_controllers.end() ? int(kept - m_controllers.begin()) : (m_controllers.empty() ? -1 : 0);
    // select() will not see the dropped controller as the one it replaces, so its view has to be
    // taken out here.
    if (kept == m_controllers.end() && previous && previous->isViewLoaded())
        previous->view()->removeFromSuperview();
    // Without this reset select() would return early whenever the new index equals the old one.
    m_selectedIndex = -1;
    select(index);
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const
{
    if (m_selectedIndex < 0 || m_selectedIndex >= int(m_controllers.size()))
        return nullptr;
    return m_controllers[size_t(m_selectedIndex)];
}

void TabBarController::setSelectedIndex(int index)
{
    select(index);
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller)
{
    auto found = std::find(m_controllers.begin(), m_controllers.end(), controller);
    if (found != m_controllers.end())
        select(int(found - m_controllers.begin()));
}

void TabBarController::select(int index)
{
    if (index < 0 || index >= int(m_controllers.size()) || index == m_selectedIndex)
        return;
    // The appearance calls run code of the screens, which may release this controller.
    auto keepAlive = sharedSelf<TabBarController>();
    auto from = selectedViewController();
    auto to = m_controllers[size_t(index)];
    m_selectedIndex = index;
    // Setting the bar's selection does not call its delegate, so this does not come back here as a
    // tap.
    tabBar()->setSelectedItem(to->tabBarItem());
    if (!isViewLoaded())
        return;
    bool onScreen = isAppearingOrAppeared();
    // Placed below the bar so that the bar stays in front and keeps its taps.
    view()->insertSubviewBelow(to->view(), tabBar());
    layoutContent();
    // Both screens hear that the change begins before the old view is removed, and that it has
    // ended only afterwards. Off screen neither is told.
    if (onScreen && from)
        from->beginAppearanceTransition(false, false);
    if (onScreen)
        to->beginAppearanceTransition(true, false);
    if (from && from->isViewLoaded())
        from->view()->removeFromSuperview();
    if (onScreen && from)
        from->endAppearanceTransition();
    if (onScreen)
        to->endAppearanceTransition();
    updateTabBarVisibility();
}

void TabBarController::selectByUser(int index)
{
    if (index < 0 || index >= int(m_controllers.size()))
        return;
    auto keepAlive = sharedSelf<TabBarController>();
    auto controller = m_controllers[size_t(index)];
    if (auto delegate = m_delegate.lock(); delegate && !delegate->shouldSelectViewController(*this, *controller)) {
        // The bar has already marked the tapped item by now, so a refusal must put the mark back
        // on the current tab.
        tabBar()->setSelectedItem(selectedViewController() ? selectedViewController()->tabBarItem() : nullptr);
        return;
    }
    // Tapping the tab already shown returns its navigation stack to the root. select() then does
    // nothing, but the delegate still hears of the tap.
    if (index == m_selectedIndex) {
        if (auto navigation = std::dynamic_pointer_cast<NavigationController>(controller))
            navigation->popToRootViewControllerAnimated(true);
    }
    select(index);
    if (auto delegate = m_delegate.lock())
        delegate->didSelectViewController(*this, *controller);
}

void TabBarController::didSelectItem(TabBar&, TabBarItem& item)
{
    for (size_t i = 0; i < m_controllers.size(); ++i) {
        if (m_controllers[i]->tabBarItem().get() == &item)
            return selectByUser(int(i));
    }
}

void TabBarController::loadView()
{
    // The controller owns the container, so a strong reference in its callback would form a cycle.
    auto container = ContainerView::create(Screen::mainScreen().applicationFrame(), [weak = weakSelf<TabBarController>()] {
        if (auto self = weak.lock())
            self->layoutContent();
    });
    container->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    setView(container);
    // The bar goes in first, since the selected view is inserted relative to it.
    container->addSubview(tabBar());
    if (auto selected = selectedViewController()) {
        container->insertSubviewBelow(selected->view(), tabBar());
        layoutContent();
    }
}

std::vector<std::shared_ptr<ViewController>> TabBarController::childViewControllersForAppearance() const
{
    auto selected = selectedViewController();
    if (!selected)
        return {};
    // Only the selected screen is listed, so the other tabs take no part in appearance changes.
    return { selected };
}

bool TabBarController::laysOutUnderTabBar() const
{
    return laysOutUnderStatusBar() && m_tabBar && m_tabBar->isTranslucent();
}

// Under a translucent bar the selected screen reaches the bottom of the screen unless it leaves
// out that edge (a navigation controller passes the choice on to its screens).
Rect TabBarController::contentFrame() const
{
    Rect bounds = const_cast<TabBarController*>(this)->view()->bounds();
    auto selected = selectedViewController();
    bool under = laysOutUnderTabBar() && (!selected || hasAny(selected->edgesForExtendedLayout(), RectEdge::Bottom));
    if (under || m_tabBar->isHidden())
        return bounds;
    // Leaves the bar's 49 points free: a height of 568 gives a screen 519 high.
    return { 0, 0, bounds.width(), bounds.height() - TabBar::barHeight };
}

void TabBarController::layoutContent()
{
    if (!isViewLoaded())
        return;
    Rect bounds = view()->bounds();
    tabBar()->setFrame({ 0, bounds.height() - TabBar::barHeight, bounds.width(), TabBar::barHeight });
    auto selected = selectedViewController();
    if (!selected || !selected->isViewLoaded())
        return;
    Rect frame = contentFrame();
    selected->view()->setFrame(frame);
    // In a view 568 high the bar starts at 519. A screen reaching 568 has 49 points covered, one
    // that stops at 519 has none.
    double underTabBar = m_tabBar->isHidden() ? 0 : std::max(0.0, frame.maxY() - m_tabBar->frame().minY());
    selected->setLayoutGuides(std::max(0.0, topLayoutGuide() - frame.minY()), underTabBar);
}

void TabBarController::updateTabBarVisibility()
{
    bool hidden = false;
    if (auto navigation = std::dynamic_pointer_cast<NavigationController>(selectedViewController())) {
        auto& stack = navigation->viewControllers();
        // The root screen is skipped because it was not pushed. One pushed screen that hides the
        // bar is enough, even with others on top of it. The empty case avoids stepping past the
        // end.
        hidden = std::any_of(stack.begin() + (stack.empty() ? 0 : 1), stack.end(),
            [](const auto& controller) { return controller->hidesBottomBarWhenPushed(); });
    }
    if (tabBar()->isHidden() == hidden)
        return;
    m_tabBar->setHidden(hidden);
    // The content frame depends on whether the bar is hidden, so this runs after the change, and
    // the navigation controller lays out its own screens last, inside the new frame.
    layoutContent();
    if (auto navigation = std::dynamic_pointer_cast<NavigationController>(selectedViewController()))
        navigation->layoutContent();
}

} // namespace kit::ui
