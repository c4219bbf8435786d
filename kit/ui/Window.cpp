/*
 * Ties a root controller's view to a window and keeps its appearance calls in step with whether
 * the window is visible. Showing the window or swapping the controller runs the begin and end
 * calls in pairs. The view's frame is set before the layout guides, which are worked out from it
 * and renewed when the status bar changes.
 */
#include "kit/ui/Window.h"

#include "kit/ui/Application.h"
#include "kit/ui/Device.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewController.h"

#include <algorithm>

namespace kit::ui {

std::shared_ptr<Window> Window::create(Rect frame)
{
    auto window = std::make_shared<Window>(frame);
    Application::sharedApplication().registerWindow(window);
    return window;
}

Window::Window(Rect frame)
    : View(frame)
{
    setHidden(true);
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller)
{
    if (controller == m_rootViewController)
        return;
    // Moved out first, so rootViewController() is empty while the old controller disappears. Its
    // view is removed between the begin and end calls.
    auto old = std::move(m_rootViewController);
    bool visible = !isHidden();
    if (old && visible)
        old->beginAppearanceTransition(false, false);
    if (old && old->isViewLoaded())
        old->view()->removeFromSuperview();
    if (old && visible)
        old->endAppearanceTransition();
    m_rootViewController = std::move(controller);
    if (!m_rootViewController)
        return;
    installRootView();
    if (visible) {
        m_rootViewController->beginAppearanceTransition(true, false);
        m_rootViewController->endAppearanceTransition();
    }
}

void Window::installRootView()
{
    auto view = m_rootViewController->view();
    bool underStatusBar = foundationVersionNumber() > FoundationVersionNumber6_1 || m_rootViewController->wantsFullScreenLayout();
    // The application frame is in screen coordinates and must be converted to the window's own.
    Rect frame = underStatusBar ? bounds() : convertRectFromView(Screen::mainScreen().applicationFrame(), nullptr);
    view->setFrame(frame);
    // Index 0 keeps the root view beneath subviews already in the window.
    insertSubview(view, 0);
    applyStatusBarGuide();
}

void Window::applyStatusBarGuide()
{
    if (!m_rootViewController || !m_rootViewController->isViewLoaded())
        return;
    bool shown = !Application::sharedApplication().isStatusBarHidden();
    // A view starting at 0 gets the whole bar height; one starting at or below the bar's lower
    // edge gets 0.
    double top = shown ? std::max(0.0, Screen::statusBarHeight - m_rootViewController->view()->frame().minY()) : 0;
    m_rootViewController->setLayoutGuides(top, 0);
}

void Window::statusBarDidChange()
{
    // Guides come first, so the layout marked next reads the new values.
    applyStatusBarGuide();
    markControllersForLayout(*this);
}

// Containers place their bars and screens again as they lay out.
void Window::markControllersForLayout(View& view)
{
    // Child controllers' views lie deeper, so the walk goes on below views without a controller.
    if (view.viewController())
        view.setNeedsLayout();
    for (const auto& subview : view.subviews())
        markControllersForLayout(*subview);
}

void Window::makeKeyAndVisible()
{
    // Remembered so that a second call on a visible window sends no second appearance.
    bool wasHidden = isHidden();
    setHidden(false);
    makeKeyWindow();
    if (wasHidden && m_rootViewController) {
        m_rootViewController->beginAppearanceTransition(true, false);
        m_rootViewController->endAppearanceTransition();
    }
}

void Window::makeKeyWindow()
{
    Application::sharedApplication().setKeyWindow(std::static_pointer_cast<Window>(sharedSelf<View>()));
}

TouchDispatcher& Window::touchDispatcher()
{
    // Made on first use, because weakSelf() cannot serve in the constructor.
    if (!m_touchDispatcher)
        m_touchDispatcher.emplace(weakSelf<View>());
    return *m_touchDispatcher;
}

bool Window::isKeyWindow() const
{
    return Application::sharedApplication().keyWindow().get() == this;
}

} // namespace kit::ui
