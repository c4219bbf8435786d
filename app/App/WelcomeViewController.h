#pragma once

// The visitors' front page: the featured members in their own navigation controller, with a copy
// of the main tab bar along the bottom edge. A tab a visitor may use dismisses the page and selects
// that tab; any other leads to the sign-in screen and, after sign-in, to that tab.

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <string>

namespace kit::ui {
class NavigationController;
}

namespace zelmora {

class WelcomeViewController : public kit::ui::ViewController, public kit::ui::TabBarDelegate {
public:
    static constexpr unsigned kScreenCode = 10;

    static std::shared_ptr<WelcomeViewController> create();

    void loadView() override;
    void viewDidLoad() override;

    void setUpTabBarForiOS7();
    void setUpTabBar();
    // `tabBar:didSelectItem:`
    void didSelectItem(kit::ui::TabBar& bar, kit::ui::TabBarItem& item) override;
    void processSignEvent(const kit::Notification& note);
    void refreshNavBar();
    void statTrackerEvent(const std::string& label);
    void reloadUsers();

private:
    std::shared_ptr<kit::ui::ViewController> featuredPage() const;

    std::shared_ptr<kit::ui::TabBar> m_tabBar;
    std::shared_ptr<kit::ui::NavigationController> m_recommendNavCtr;
    kit::ObserverToken m_signObserver;
};

} // namespace zelmora
