#pragma once

// A stack of screens under a navigation bar. Pushing and popping run the appearance calls of the
// old and the new top screen in the platform's order while the controller is on screen; off screen
// only the stack changes. A transition still running when the next one starts is finished first.

#include "kit/ui/NavigationBar.h"
#include "kit/ui/ViewController.h"

namespace kit::ui {

class ContainerView;
class NavigationController;

class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController&, ViewController&, bool /*animated*/) { }
    virtual void didShowViewController(NavigationController&, ViewController&, bool /*animated*/) { }
};

class NavigationController : public ViewController, public NavigationBarDelegate {
public:
    using Stack = std::vector<std::shared_ptr<ViewController>>;

    static std::shared_ptr<NavigationController> create(std::shared_ptr<ViewController> rootViewController = nullptr);
    NavigationController();

    const Stack& viewControllers() const { return m_stack; }
    void setViewControllers(Stack controllers, bool animated = false);
    std::shared_ptr<ViewController> topViewController() const;
    // The top screen, or what it presents.
    std::shared_ptr<ViewController> visibleViewController() const;

    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    Stack popToRootViewControllerAnimated(bool animated);
    Stack popToViewController(const std::shared_ptr<ViewController>& controller, bool animated);

    std::shared_ptr<NavigationBar> navigationBar();
    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    std::shared_ptr<NavigationControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    void loadView() override;
    std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const override;
    bool shouldPopItem(NavigationBar& bar, NavigationItem& item) override;
    // Places the bar and the top screen's view.
    void layoutContent();

private:
    void showTop(const std::shared_ptr<ViewController>& from, Stack removed, bool animated);
    void finishShow(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
        const Stack& removed, bool animated);
    void installView(const std::shared_ptr<ViewController>& controller);
    void syncBar(bool animated);
    void stackChanged();
    Rect contentFrame(const ViewController& controller) const;
    double statusBarGap() const;
    double tabBarOverlap() const;

    Stack m_stack;
    std::shared_ptr<NavigationBar> m_bar;
    std::weak_ptr<NavigationControllerDelegate> m_delegate;
    bool m_barHidden = false;
    bool m_transitioning = false;
};

} // namespace kit::ui
