#pragma once

// The root object of the process. It builds the window and the tab bar, starts the process-wide
// services, decides at launch between automatic sign-in and the pending jump, reacts to sign-in
// and sign-out, keeps the icon and tab badges, plays the notification sound and vibration, follows
// reachability, passes to the background and back, reads pushes and opened URLs, and routes every
// jump code (JumpTable) to a tab or to a screen presented in the extra navigation controller
// `addtionNavCtr`, which carries every modal screen, one at a time.
//
// Screens reach it as the shared application's delegate (AppDelegate::shared()). Screens of other
// features come from the ScreenRegistry by name. Ownership: the delegate owns the window's tab bar
// controller, the welcome page, the extra navigation controller, the mail home and compose screen
// and the watchers for the whole run; it is held by the application.

#include "App/JumpRouter.h"
#include "App/SplashScreenViewController.h"
#include "Handoff/AppDelegateServices.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Object.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/TabBarController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {
class Reachability;
}

namespace kit::ui {
class NavigationController;
class Window;
}

namespace zelmora {

class AssistManager;
class ShareService;
class ShareWindowStatusBar;
class StoreObserver;
class UserInfo;
class WelcomeViewController;

class AppDelegate : public kit::Object,
                    public kit::ui::ApplicationDelegate,
                    public kit::ui::TabBarControllerDelegate,
                    public AppDelegateServices,
                    public SplashScreenOwner {
public:
    using Application = kit::ui::Application;

    // Launch options key of the push that started the application.
    static constexpr const char* kLaunchOptionsRemoteNotificationKey = "UIApplicationLaunchOptionsRemoteNotificationKey";
    // `applicationChangedState:` values.
    static constexpr int kStateBackground = 2;
    static constexpr int kStateSplashFinished = 3;
    static constexpr int kStateHelpFinished = 4;

    static std::shared_ptr<AppDelegate> create();
    AppDelegate();
    ~AppDelegate() override;

    // The shared application's delegate, when it is one.
    static std::shared_ptr<AppDelegate> shared();

    // Life cycle.
    bool didFinishLaunchingWithOptions(Application& application, const kit::Value& launchOptions) override;
    void applicationDidEnterBackground(Application& application) override;
    void applicationWillEnterForeground(Application& application) override;
    void applicationDidBecomeActive(Application& application) override;
    void applicationWillResignActive(Application&) override { }
    void applicationWillTerminate(Application& application) override;
    std::shared_ptr<kit::ui::Window> window() const override { return m_window; }

    // Pushes and opened URLs.
    void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const std::vector<std::uint8_t>& token) override;
    void didFailToRegisterForRemoteNotificationsWithError(Application&, const std::string& error) override;
    void didReceiveRemoteNotification(Application& application, const kit::Value& payload) override;
    bool openURL(Application& application, const std::string& url, const std::string& sourceApplication,
        const kit::Value& annotation) override;
    bool handleOpenURL(Application& application, const std::string& url) override;
    void processIMEvent(const kit::Notification& note);

    // `tabBarController:shouldSelectViewController:`
    bool shouldSelectViewController(kit::ui::TabBarController& tabs, kit::ui::ViewController& controller) override;

    // Start-up steps; the layout steps run again after sign-out.
    void applicationInitialize();
    void applicationLayoutViews();
    void applicationLayoutViewsSecondPrase();
    // YES when a subclass laid its own prompt over the window (no messenger registration then).
    virtual bool doAnotherThingAndReturn() { return false; }
    void setUpViewControllers();
    void customizeAppearance();
    void setNavigationBarStyle(int style) override;

    // Named events.
    void processSignEvent(const kit::Notification& note);
    void processNewMailEvent(const kit::Notification& note);
    void processNewChatMsgsCountChangedEvent(const kit::Notification& note);
    void processChatMsgEvent(const kit::Notification& note);
    void processLocaleEvent(const kit::Notification& note);
    void reachabilityChanged(const kit::Notification& note);

    // Services to the rest of the system.
    void applicationChangedState(int state) override;
    void endBackGroundTask() override;
    void didClickAd(const std::string& adId, int position) override;
    void discardFindFate(const std::string& query) override;
    void meetUserProcess(std::string query, uint32_t tag) override;
    void clearUserData();
    void shakeDevice();
    void playSound();
    void testNetWorkKind();
    void updateKeychain();

    // Jump routing (JumpRouter).
    void gotoView(int code, const std::optional<std::string>& additionInfo) override { m_router.gotoView(code, additionInfo); }
    void toggleToTheToDoIndexFromOuter() { m_router.toggleToTheToDoIndexFromOuter(); }
    void toggleToTheToDoIndexAfterLogin() { m_router.toggleToTheToDoIndexAfterLogin(); }
    void switchToLoginView(unsigned index) override { m_router.switchToLoginView(index); }
    static unsigned tranlateTabbarIndexToAdIndex(unsigned index);
    static unsigned tranlateAdIndexToTabbarIndexOrOtherIndex(unsigned index);
    void gotoMsgCenterWithAdIndex(unsigned code) { m_router.gotoMsgCenterWithAdIndex(code); }
    void gotoWelcomeCenter() override { m_router.gotoWelcomeCenter(); }
    void presentAddtionNav(bool animated) { m_router.presentAddtionNav(animated); }
    void presentAsOnlyModalScreen(std::shared_ptr<kit::ui::ViewController> screen, bool animated) override
    {
        m_router.presentAsOnlyModalScreen(std::move(screen), animated);
    }
    void dismissAddtionNav(bool animated) override { m_router.dismissAddtionNav(animated); }
    void removeAddtionNavController() { m_router.dismissAddtionNav(true); }
    bool getWriteMsgViewPresentState() const { return m_router.beingPresented(); }
    void openWriteMailViewToUser(std::shared_ptr<UserInfo> addressee, int stampType, unsigned srcFrom) override
    {
        m_router.openWriteMailViewToUser(std::move(addressee), stampType, srcFrom);
    }
    void showMsg() { gotoMsgCenterWithAdIndex(704); }
    // Selects a tab of the main tab bar (redrawing the custom items before version 7).
    void selectTab(int index);

    std::shared_ptr<kit::ui::TabBarController> mainTabBarController() const { return m_mainTabBarController; }
    std::shared_ptr<kit::ui::ViewController> mailHomeViewCtr() const { return m_mailHomeViewCtr; }
    std::shared_ptr<kit::ui::ViewController> writeMsgViewCtl2() const { return m_writeMsgViewCtl2; }
    // Lays the help pages over the window until they report state 4.
    void showHelp(std::shared_ptr<kit::ui::ViewController> help);
    void startLocationManager() override;
    std::shared_ptr<ShareService> shareManager() const override { return m_shareManager; }
    void setShareWindowStatusBar(std::shared_ptr<ShareWindowStatusBar> bar) { m_shareWindowStatusBar = std::move(bar); }
    std::shared_ptr<kit::Reachability> hostReach() const { return m_hostReach; }

private:
    void observe(const char* name, void (AppDelegate::*handler)(const kit::Notification&));
    void readLaunchingPush(const kit::Value& payload);
    void releaseTabs();
    void setMessagesBadge(long count);
    void afterSignIn();
    void afterSignOut();

    std::shared_ptr<kit::ui::Window> m_window;
    JumpRouter m_router { *this };
    std::shared_ptr<kit::ui::TabBarController> m_mainTabBarController;
    std::shared_ptr<kit::ui::ViewController> m_writeMsgViewCtl2;
    std::shared_ptr<kit::ui::ViewController> m_helpViewCtr;
    std::shared_ptr<ShareWindowStatusBar> m_shareWindowStatusBar;
    std::shared_ptr<kit::Reachability> m_hostReach;
    std::shared_ptr<AssistManager> m_assistManager;
    std::shared_ptr<StoreObserver> m_storeObserver;
    std::shared_ptr<ShareService> m_shareManager;
    std::shared_ptr<kit::ui::ViewController> m_mailHomeViewCtr;
    std::shared_ptr<SplashScreenViewController> m_splashScreenViewCtr;
    Application::BackgroundTaskIdentifier m_bgTask = Application::BackgroundTaskInvalid;
    bool m_isLaunchFromBackground = false;
    std::vector<kit::ObserverToken> m_observers; // Last, so they go first.
};

} // namespace zelmora
