#pragma once

// Screens side by side behind a tab bar. A tap on a tab asks the delegate whether it may select
// that screen, switches (the old screen disappears, the new one appears, at once) and tells the
// delegate; selecting in code does not ask or tell. Tapping the selected tab of a navigation
// controller pops it to its root. The bar hides while a pushed screen asks for that.

#include "kit/ui/TabBar.h"
#include "kit/ui/ViewController.h"

namespace kit::ui {

class TabBarController;

class TabBarControllerDelegate {
public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool shouldSelectViewController(TabBarController&, ViewController&) { return true; }
    virtual void didSelectViewController(TabBarController&, ViewController&) { }
};

class TabBarController : public ViewController, public TabBarDelegate {
public:
    static std::shared_ptr<TabBarController> create();
    TabBarController();

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return m_controllers; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated = false);
    // -1 when there is no screen.
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& controller);
    std::shared_ptr<TabBar> tabBar();
    std::shared_ptr<TabBarControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    // What a tap on the tab at `index` does.
    void selectByUser(int index);
    void didSelectItem(TabBar& bar, TabBarItem& item) override;

    void loadView() override;
    std::vector<std::shared_ptr<ViewController>> childViewControllersForAppearance() const override;
    // Shows or hides the bar after the selected navigation stack changed.
    void updateTabBarVisibility();
    // Whether the screens run under a translucent bar (version 7 and later).
    bool laysOutUnderTabBar() const;
    void layoutContent();

private:
    void select(int index);
    Rect contentFrame() const;

    std::vector<std::shared_ptr<ViewController>> m_controllers;
    std::shared_ptr<TabBar> m_tabBar;
    std::weak_ptr<TabBarControllerDelegate> m_delegate;
    int m_selectedIndex = -1;
};

} // namespace kit::ui
