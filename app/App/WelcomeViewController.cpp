/*
 * Builds a page from two parts, a child navigation controller above and a tab bar below, and
 * routes taps on that bar. viewDidLoad creates the navigation controller first, because both tab
 * bar setups colour its bars. Taps arrive in didSelectItem, which asks ShareData whether the tab
 * may be used and passes the outcome to the application delegate. Sign-in notices and reloadUsers
 * reach the root page through featuredPage and a cast to FeaturedPage, so another kind of screen
 * in its place is passed over.
 */
#include "App/WelcomeViewController.h"

#include "App/AppDelegate.h"
#include "App/MainTabs.h"
#include "App/PlaceholderScreen.h"
#include "App/ZMTabBar.h"
#include "Common/ShareData.h"
#include "Handoff/FeaturedPage.h"
#include "Handoff/NamedEvents.h"
#include "Handoff/ScreenRegistry.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/services/UsageStatistics.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TabBarItem.h"

namespace zelmora {

using namespace kit::ui;

std::shared_ptr<WelcomeViewController> WelcomeViewController::create()
{
    return std::make_shared<WelcomeViewController>();
}

void WelcomeViewController::loadView()
{
    setView(View::create(Screen::mainScreen().bounds()));
}

void WelcomeViewController::viewDidLoad()
{
    view()->setBackgroundColor(Color::black());
    ScreenRequest request("RecommendViewController");
    request.title = kit::localized("home_page");
    m_recommendNavCtr = NavigationController::create(PlaceholderScreen::makeScreenOrPlaceholder(ScreenRegistry::shared(), request));
    addChildViewController(m_recommendNavCtr);
    Rect bounds = view()->bounds();
    // Leaves free the bottom strip of barHeight that both setup methods give the tab bar, so the
    // two do not overlap. On a resize the page grows while the bar keeps its height at the bottom.
    m_recommendNavCtr->view()->setFrame({ 0, 0, bounds.width(), bounds.height() - TabBar::barHeight });
    m_recommendNavCtr->view()->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    view()->addSubview(m_recommendNavCtr->view());
    if (MainTabs::isVersion7OrLater())
        setUpTabBarForiOS7();
    else
        setUpTabBar();
    m_tabBar->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleTopMargin);
    m_tabBar->setDelegate(weakSelf<WelcomeViewController>());
    view()->addSubview(m_tabBar);
    // Captures the page weakly, so the registration does not keep it alive and a notice that comes
    // after its end does nothing.
    m_signObserver = kit::NotificationCenter::defaultCenter().addObserver(ZelmoraSignState,
        [weak = weakSelf<WelcomeViewController>()](const kit::Notification& note) {
            if (auto self = weak.lock())
                self->processSignEvent(note);
        });
}

void WelcomeViewController::setUpTabBarForiOS7()
{
    Rect bounds = view()->bounds();
    m_tabBar = TabBar::create({ 0, bounds.height() - TabBar::barHeight, bounds.width(), TabBar::barHeight });
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (size_t tab = 0; tab < MainTabs::count; ++tab) {
        items.push_back(MainTabs::makeItem(tab));
        // The tag is the tab index that didSelectItem reads back as the statistics label, the
        // permission key and the tab to select.
        items.back()->setTag(int(tab));
    }
    MainTabs::applyTabBarAppearance(*m_tabBar, items);
    m_tabBar->setItems(std::move(items));
    MainTabs::applyBarColours(*m_recommendNavCtr);
}

void WelcomeViewController::setUpTabBar()
{
    Rect bounds = view()->bounds();
    auto bar = ZMTabBar::create({ 0, bounds.height() - TabBar::barHeight, bounds.width(), TabBar::barHeight });
    bar->setItemsWithTabBarImagesArray(MainTabs::oldImages(), MainTabs::localizedTitles());
    m_tabBar = bar;
    MainTabs::applyBarColours(*m_recommendNavCtr);
}

void WelcomeViewController::didSelectItem(TabBar& bar, TabBarItem& item)
{
    // Dismissing the page can drop the last outside reference to it, so this one keeps the object
    // alive until the method returns.
    auto keepAlive = sharedSelf<WelcomeViewController>();
    bar.setSelectedItem(nullptr);
    statTrackerEvent(std::to_string(item.tag()));
    auto delegate = AppDelegate::shared();
    if (!delegate)
        return;
    if (!ShareData::sharedInstance().canUseTheModel(uint32_t(item.tag()))) {
        delegate->switchToLoginView(unsigned(item.tag()));
        return;
    }
    dismissViewControllerAnimated(false);
    delegate->selectTab(item.tag());
}

void WelcomeViewController::processSignEvent(const kit::Notification& note)
{
    // A notice without SignStatus, or with a value other than 1, leaves the navigation bar as it
    // is.
    const kit::Value* status = kit::findValue(note.userInfo, "SignStatus");
    if (status && kit::intValue(*status) == 1)
        refreshNavBar();
}

void WelcomeViewController::refreshNavBar()
{
    if (auto page = std::dynamic_pointer_cast<FeaturedPage>(featuredPage()))
        page->setNavigationBar();
}

void WelcomeViewController::statTrackerEvent(const std::string& label)
{
    std::string eventId = std::to_string(kScreenCode);
    // Tab 2 gives event "10" with label "2"; an empty label falls back to the event id, giving
    // "10" twice.
    kit::services::UsageStatistics::shared().event(eventId, label.empty() ? eventId : label);
}

void WelcomeViewController::reloadUsers()
{
    if (auto page = std::dynamic_pointer_cast<FeaturedPage>(featuredPage()))
        page->setNeedFresh(true);
}

std::shared_ptr<ViewController> WelcomeViewController::featuredPage() const
{
    // Null until viewDidLoad has made the navigation controller. Otherwise the result is the
    // bottom of the stack, so screens pushed above the page do not hide it from the callers.
    if (!m_recommendNavCtr || m_recommendNavCtr->viewControllers().empty())
        return nullptr;
    return m_recommendNavCtr->viewControllers().front();
}

} // namespace zelmora
