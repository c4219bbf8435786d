#pragma once

// Shows alerts, action sheets and modal alerts in a window of their own above the application's,
// as the platform does: the alert window becomes the key window while anything is shown in it, and
// the window that was key before is key again once the last one is gone. The presenter keeps what
// it shows alive until it is removed.

#include <memory>
#include <vector>

namespace kit::ui {

class View;
class Window;

class AlertPresenter {
public:
    static AlertPresenter& shared();

    // Lays `view` over the whole alert window, on top of what is shown there already.
    void present(std::shared_ptr<View> view);
    void remove(const View& view);
    bool isPresenting(const View& view) const;
    // What is shown, the topmost last.
    const std::vector<std::shared_ptr<View>>& views() const { return m_views; }
    std::shared_ptr<View> topView() const { return m_views.empty() ? nullptr : m_views.back(); }
    std::shared_ptr<Window> window() const { return m_window; }
    void reset();

private:
    std::shared_ptr<Window> m_window;
    std::weak_ptr<Window> m_previousKeyWindow;
    std::vector<std::shared_ptr<View>> m_views;
};

} // namespace kit::ui
