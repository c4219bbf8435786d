#pragma once

// A window: the root of a view tree, with a root view controller and a level. Windows start
// hidden; makeKeyAndVisible() shows the window, makes it the application's key window and lets
// the root view controller appear. Touches enter through the window's touch dispatcher.

#include "kit/ui/TouchDispatcher.h"
#include "kit/ui/View.h"

#include <optional>

namespace kit::ui {

inline constexpr double WindowLevelNormal = 0;
inline constexpr double WindowLevelStatusBar = 1000;
inline constexpr double WindowLevelAlert = 2000;

class Window : public View {
public:
    static std::shared_ptr<Window> create(Rect frame);
    explicit Window(Rect frame);

    std::shared_ptr<ViewController> rootViewController() const { return m_rootViewController; }
    void setRootViewController(std::shared_ptr<ViewController> controller);
    double windowLevel() const { return m_windowLevel; }
    void setWindowLevel(double level) { changePlacement(m_windowLevel, level); }

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    virtual void becomeKeyWindow() { }
    virtual void resignKeyWindow() { }

    TouchDispatcher& touchDispatcher();
    // The status bar was shown or hidden: the screens of the window make room for it again.
    void statusBarDidChange();

private:
    void installRootView();
    void applyStatusBarGuide();
    static void markControllersForLayout(View& view);

    std::shared_ptr<ViewController> m_rootViewController;
    std::optional<TouchDispatcher> m_touchDispatcher;
    double m_windowLevel = WindowLevelNormal;
};

} // namespace kit::ui
