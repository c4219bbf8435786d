/*
 * Shows alert views in one shared window above the application's own and gives the key status back
 * when the last one goes. The window is made on first use, then hidden and kept for the next
 * alert.
 */
#include "kit/ui/AlertPresenter.h"

#include "kit/ui/Application.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <algorithm>

namespace kit::ui {

AlertPresenter& AlertPresenter::shared()
{
    static AlertPresenter presenter;
    return presenter;
}

void AlertPresenter::present(std::shared_ptr<View> view)
{
    if (!view || isPresenting(*view))
        return;
    if (!m_window) {
        m_window = Window::create(Screen::mainScreen().bounds());
        m_window->setWindowLevel(WindowLevelAlert);
    }
    auto key = Application::sharedApplication().keyWindow();
    // When a second alert opens over the first, the alert window is already key; remembering it
    // would lose the window to return to.
    if (key != m_window)
        m_previousKeyWindow = key;
    view->setFrame(m_window->bounds());
    view->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    m_window->addSubview(view);
    m_views.push_back(std::move(view));
    m_window->makeKeyAndVisible();
}

void AlertPresenter::remove(const View& view)
{
    auto found = std::find_if(m_views.begin(), m_views.end(), [&](const auto& shown) { return shown.get() == &view; });
    if (found == m_views.end())
        return;
    // Holds the view through its removal, since the list may have had the last reference apart
    // from the superview's.
    auto keepAlive = *found;
    m_views.erase(found);
    keepAlive->removeFromSuperview();
    // The window stays up and key while other alerts remain.
    if (!m_views.empty() || !m_window)
        return;
    m_window->setHidden(true);
    if (auto previous = m_previousKeyWindow.lock())
        previous->makeKeyWindow();
    else if (Application::sharedApplication().keyWindow() == m_window)
        Application::sharedApplication().setKeyWindow(nullptr);
}

bool AlertPresenter::isPresenting(const View& view) const
{
    return std::any_of(m_views.begin(), m_views.end(), [&](const auto& shown) { return shown.get() == &view; });
}

void AlertPresenter::reset()
{
    m_views.clear();
    m_window.reset();
    m_previousKeyWindow.reset();
}

} // namespace kit::ui
