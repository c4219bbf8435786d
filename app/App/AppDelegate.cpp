/*
 * Runs the application's life cycle: it builds the window and tabs, starts the shared services,
 * and reacts to sign-on, push, URL, network and background events. Launch sets a pending jump,
 * starts the services, lets a launching push replace the jump, and then lays out the views. Later
 * pushes and opened URLs follow the same pattern of setting the router's pending jump first and
 * then asking for it to be carried out. Sign-in and sign-out arrive as ZelmoraSignState events,
 * and sign-out tears the tabs down and runs the same layout as launch. The unread mail count is
 * kept in DeviceInfo, so that mail and chat events can each refresh one combined badge.
 */
#include "App/AppDelegate.h"

#include "App/AssistManager.h"
#include "App/JumpTable.h"
#include "App/MainTabs.h"
#include "App/OpenedURL.h"
#include "App/PlaceholderScreen.h"
#include "App/PushPayload.h"
#include "App/ShareWindowStatusBar.h"
#include "App/WelcomeViewController.h"
#include "App/ZMTabBarController.h"
#include "Common/AppSettings.h"
#include "Common/JumpCodes.h"
#include "Common/KeychainItemWrapper.h"
#include "Common/ShareData.h"
#include "Common/ZelmoraLocalData.h"
#include "Connect/ServiceHosts.h"
#include "Handoff/ChatHub.h"
#include "Handoff/MailWriteScreen.h"
#include "Handoff/NamedEvents.h"
#include "Handoff/ScreenRegistry.h"
#include "Handoff/ShareService.h"
#include "Handoff/StoreObserver.h"
#include "Modal/ChatMessage.h"
#include "kit/foundation/Archive.h"
#include "kit/foundation/Boxed.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/foundation/Value.h"
#include "kit/net/Reachability.h"
#include "kit/net/Url.h"
#include "kit/services/MessengerApi.h"
#include "kit/services/UsageStatistics.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/SystemSound.h"
#include "kit/ui/TabBarItem.h"
#include "kit/ui/Window.h"

#include <algorithm>

namespace zelmora {

using namespace kit::ui;

namespace {

constexpr int kStatisticsSendStrategy = 2;
constexpr const char* kStatisticsChannel = "1";
constexpr const char* kMessengerDescription = "vantorzelmora";
constexpr unsigned kNotificationSound = 1000;

// A missing or non-numeric entry reads as 0, so callers cannot tell it from a real 0.
int userInfoInt(const kit::Notification& note, const char* key)
{
    const kit::Value* value = kit::findValue(note.userInfo, key);
    return value ? kit::intValue(*value).value_or(0) : 0;
}

DeviceInfo& deviceInfo()
{
    return *ShareData::sharedInstance().deviceInfo();
}

// The watched host: the main API host, which is a setting of its own.
std::string reachabilityHost()
{
    auto url = kit::Url::parse(ServiceHosts::shared().apiHost);
    return url ? url->host() : "127.0.0.1";
}

} // namespace

std::shared_ptr<AppDelegate> AppDelegate::create()
{
    return std::make_shared<AppDelegate>();
}

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate()
{
    if (m_hostReach)
        m_hostReach->stopNotifier();
}

// Gives null when the application has no delegate or one of another type, so callers have to
// check.
std::shared_ptr<AppDelegate> AppDelegate::shared()
{
    return std::dynamic_pointer_cast<AppDelegate>(Application::sharedApplication().delegate());
}

bool AppDelegate::didFinishLaunchingWithOptions(Application& application, const kit::Value& launchOptions)
{
    application.setStatusBarStyle(MainTabs::isVersion7OrLater() ? StatusBarStyle::LightContent : StatusBarStyle::BlackOpaque);
    m_window = Window::create(Screen::mainScreen().bounds());
    m_window->setBackgroundColor(Color::whiteColor());
    // The default destination. It is set before the push is looked at, so that a launching push
    // can replace it.
    m_router.pendingJump() = PendingJump(JumpCode::WelcomePage);
    // Must come before readLaunchingPush, which uses the assist manager created in here.
    applicationInitialize();
    const kit::Value* push = kit::findValue(launchOptions, kLaunchOptionsRemoteNotificationKey);
    if (push && push->is_object())
        readLaunchingPush(*push);
    // Comes after the pending jump is settled, because laying out the views may carry it out at
    // once.
    applicationLayoutViews();
    if (!doAnotherThingAndReturn())
        kit::services::MessengerApi::registerApp(AppSettings::shared().messengerAppId, kMessengerDescription);
    return true;
}

// The token is kept in m_observers until applicationWillTerminate clears the list. The handler
// gets the delegate through a weak pointer, so an event arriving after the delegate has gone is
// ignored.
void AppDelegate::observe(const char* name, void (AppDelegate::*handler)(const kit::Notification&))
{
    m_observers.push_back(kit::NotificationCenter::defaultCenter().addObserver(name,
        [weak = weakSelf<AppDelegate>(), handler](const kit::Notification& note) {
            if (auto self = weak.lock())
                ((*self).*handler)(note);
        }));
}

void AppDelegate::applicationInitialize()
{
    auto& statistics = kit::services::UsageStatistics::shared();
    statistics.setCrashReportEnabled(true);
    statistics.startWithAppkey(AppSettings::shared().statisticsAppKey, kStatisticsSendStrategy, kStatisticsChannel);
    Application::sharedApplication().registerForRemoteNotificationTypes(
        RemoteNotificationType::Badge | RemoteNotificationType::Sound | RemoteNotificationType::Alert);
    observe(ZelmoraMsgUnRead, &AppDelegate::processChatMsgEvent);
    observe(ZelmoraNewMsgCountChanged, &AppDelegate::processNewChatMsgsCountChangedEvent);
    // Registered before startNotifier, so that the first report cannot arrive unheard.
    observe(kit::Reachability::kReachabilityChangedNotification, &AppDelegate::reachabilityChanged);
    m_hostReach = kit::Reachability::reachabilityWithHostName(reachabilityHost());
    m_hostReach->startNotifier();
    observe(ZelmoraSignState, &AppDelegate::processSignEvent);
    observe(CurrentLocaleDidChangeNotification, &AppDelegate::processLocaleEvent);
    observe(ZelmoraNewMail, &AppDelegate::processNewMailEvent);
    m_shareManager = ShareService::make();
    m_assistManager = AssistManager::create();
    // Looks the tab controller up at each call instead of capturing it, because sign-out releases
    // the tabs and builds new ones. It gives null in between, or once the delegate has gone.
    m_assistManager->mainTabBarController = [weak = weakSelf<AppDelegate>()] {
        auto self = weak.lock();
        return self ? self->mainTabBarController() : nullptr;
    };
    m_assistManager->stratWork();
    m_storeObserver = StoreObserver::make();
    // make may give nothing; the payment queue then gets no observer from here.
    if (m_storeObserver) {
        m_storeObserver->loadHistoryRecord(); // Before the queue re-reports what earlier runs left unchecked.
        kit::services::PaymentQueue::defaultQueue().addTransactionObserver(m_storeObserver);
    }
}

void AppDelegate::readLaunchingPush(const kit::Value& payload)
{
    kit::Value zm = PushPayload::zmEntry(payload);
    // The second argument tells how the push arrived: 2 for one that launched the application, 3
    // for one received while not active, and 1 while active.
    m_assistManager->recordPushWithDictionary(zm, 2);
    m_router.pendingJump() = PushPayload::jumpOf(zm);
    auto& application = Application::sharedApplication();
    application.setApplicationIconBadgeNumber(0);
    application.setApplicationIconBadgeNumber(PushPayload::launchBadge(payload));
}

// Runs at launch and again after each sign-out, so everything below must work with the tabs
// freshly released as well as never built.
void AppDelegate::applicationLayoutViews()
{
    Application::sharedApplication().setStatusBarHidden(false);
    setUpViewControllers();
    m_window->setRootViewController(m_mainTabBarController);
    m_window->makeKeyAndVisible();
    applicationLayoutViewsSecondPrase();
}

void AppDelegate::applicationLayoutViewsSecondPrase()
{
    auto& defaults = kit::UserDefaults::standard();
    // Either stored flag leads to the sign-in screen; AutoLogin belongs to the account form, and
    // AutoLoginOpenId holds the login type of an open identity. With neither set, the pending jump
    // is followed without signing on. Sign-out clears both flags before it comes here.
    if (defaults.boolForKey("AutoLogin") || defaults.integerForKey("AutoLoginOpenId") != 0)
        m_router.presentLogin(9, false);
    else
        toggleToTheToDoIndexFromOuter();
    if (!m_splashScreenViewCtr)
        m_splashScreenViewCtr = SplashScreenViewController::create(weakSelf<AppDelegate>());
    // The splash controller decides for itself whether it is needed, so it has to be made before
    // it can be asked, and is dropped again if not.
    if (!m_splashScreenViewCtr->isNeedSplash()) {
        m_splashScreenViewCtr.reset();
        return;
    }
    // Added last, so that it covers the tabs or the sign-in screen already set up beneath it.
    m_window->addSubview(m_splashScreenViewCtr->view());
    // Called by hand, since only the view is put in the window and no parent controller would
    // report the appearance.
    m_splashScreenViewCtr->viewDidAppear(false);
}

void AppDelegate::setUpViewControllers()
{
    customizeAppearance();
    auto& registry = ScreenRegistry::shared();
    // The router must be set up before its extra navigation controller is coloured at the end of
    // this method.
    m_router.setUp();
    m_writeMsgViewCtl2 = registry.makeScreen(ScreenRequest("MailWriteViewController3"));
    // The registry may have no such screen, or one of another type; the cast then gives null and
    // no delegate is set.
    if (auto compose = std::dynamic_pointer_cast<MailWriteScreen>(m_writeMsgViewCtl2))
        compose->setPresentDelegate(weakSelf<AppDelegate>());
    auto titles = MainTabs::localizedTitles();
    ScreenRequest mailHome("MailHomeViewController");
    mailHome.title = titles[1];
    // Kept in a member as well as in tab 1, so the delegate holds on to the mail screen itself and
    // not just its navigation controller.
    m_mailHomeViewCtr = PlaceholderScreen::makeScreenOrPlaceholder(registry, mailHome);
    std::vector<std::shared_ptr<ViewController>> navigations;
    for (size_t tab = 0; tab < MainTabs::count; ++tab) {
        ScreenRequest root(MainTabs::rootScreen(tab, deviceInfo().clientID));
        root.title = titles[tab];
        // Tab 1 reuses the mail screen made above; making it again here would leave the member
        // pointing at a screen that is not shown. Other tabs get their registered screen, or a
        // placeholder when none is registered.
        auto navigation = NavigationController::create(tab == 1 ? m_mailHomeViewCtr : PlaceholderScreen::makeScreenOrPlaceholder(registry, root));
        navigation->setNavigationBarHidden(MainTabs::tabs()[tab].barHidden, false);
        // From version 7 each navigation controller carries its own bar item. Before that, the
        // custom bar is given the images and titles as lists.
        if (MainTabs::isVersion7OrLater())
            navigation->setTabBarItem(MainTabs::makeItem(tab));
        navigations.push_back(navigation);
    }
    if (MainTabs::isVersion7OrLater()) {
        m_mainTabBarController = TabBarController::create();
        m_mainTabBarController->setViewControllers(navigations);
        std::vector<std::shared_ptr<TabBarItem>> items = m_mainTabBarController->tabBar()->items();
        MainTabs::applyTabBarAppearance(*m_mainTabBarController->tabBar(), items);
    } else {
        m_mainTabBarController = ZMTabBarController::initWithViewControllers(navigations, MainTabs::oldImages(),
            MainTabs::oldSelectedImages(), titles);
    }
    m_mainTabBarController->setDelegate(weakSelf<AppDelegate>());
    // The static cast holds because the loop above puts nothing but navigation controllers in the
    // list. Adding another kind of screen there would make it undefined behaviour.
    for (auto& navigation : navigations)
        MainTabs::applyBarColours(static_cast<NavigationController&>(*navigation));
    MainTabs::applyBarColours(*m_router.addtionNavCtr());
}

void AppDelegate::customizeAppearance()
{
    // The bars take their colours as they are made (MainTabs); the status bar and, before version
    // 7, the bar buttons are global.
    if (MainTabs::isVersion7OrLater())
        setNavigationBarStyle(1);
    else
        MainTabs::applyOldBarButtonAppearance();
}

// Style 2 gives the default status bar, and any other value gives the light one. Nothing changes
// before version 7.
void AppDelegate::setNavigationBarStyle(int style)
{
    if (!MainTabs::isVersion7OrLater())
        return;
    Application::sharedApplication().setStatusBarStyle(style == 2 ? StatusBarStyle::Default : StatusBarStyle::LightContent, true);
}

// Decides whether a tapped tab may open. A tab that needs a member is refused, and the sign-in
// view is shown instead with the index of the tab that was wanted.
bool AppDelegate::shouldSelectViewController(TabBarController& tabs, ViewController& controller)
{
    const auto& controllers = tabs.viewControllers();
    auto found = std::find_if(controllers.begin(), controllers.end(), [&](const auto& c) { return c.get() == &controller; });
    // A controller that is not among the tabs gives an index equal to the number of tabs: with
    // five tabs, 5.
    unsigned index = unsigned(found - controllers.begin());
    if (!ShareData::sharedInstance().canUseTheModel(index)) {
        switchToLoginView(index);
        return false;
    }
    // The custom bar keeps an index of its own, which has to follow the tap before the change is
    // allowed.
    if (auto custom = dynamic_cast<ZMTabBarController*>(&tabs)) {
        custom->setZmselectedIndex(int(index));
        custom->allview(*custom->tabBar(), 0);
    }
    return true;
}

void AppDelegate::processSignEvent(const kit::Notification& note)
{
    // A note without SignStatus reads as 0 and is handled as a sign-out, so whoever posts the
    // event has to supply the status. Values other than 0 and 1 are ignored.
    int status = userInfoInt(note, "SignStatus");
    if (status == 1)
        afterSignIn();
    else if (status == 0)
        afterSignOut();
}

// Runs inside the posting of ZelmoraSignState, after the exchange has set the member and stored
// the credentials. The chat hub is optional, and chat simply does not start without one.
void AppDelegate::afterSignIn()
{
    toggleToTheToDoIndexAfterLogin();
    m_assistManager->startLocationManager();
    m_assistManager->lazyInitWork();
    m_assistManager->checkNewFeatures();
    if (auto hub = ChatHub::sharedInstance())
        hub->startWork();
    ShareData::sharedInstance().loadCurrentUserConfig();
}

void AppDelegate::afterSignOut()
{
    // Cleared before applicationLayoutViews, which reads both flags; left set, they would bring up
    // the sign-in screen for an automatic sign-on right after signing out.
    auto& defaults = kit::UserDefaults::standard();
    defaults.setBool("AutoLogin", false);
    defaults.setInteger("AutoLoginOpenId", 0);
    if (auto hub = ChatHub::sharedInstance())
        hub->stopWork();
    // Loops over a copy of the list, because removing a subview changes the window's own list
    // during the walk.
    for (auto& subview : std::vector(m_window->subviews()))
        subview->removeFromSuperview();
    // Back to the default destination, so that a jump left over from the previous member is not
    // followed by the new layout.
    m_router.pendingJump() = PendingJump(JumpCode::WelcomePage);
    m_router.releaseWelcome();
    releaseTabs();
    // The member's data goes before the new tabs are built, so that the fresh screens do not start
    // from the old member.
    clearUserData();
    ShareData::sharedInstance().clearCurrentUserConfig();
    applicationLayoutViews();
    if (m_shareWindowStatusBar)
        m_shareWindowStatusBar->hideActionBtn();
    m_assistManager->cancelAllActions();
}

void AppDelegate::releaseTabs()
{
    // Detached first, because something else may still hold the controller after the reset, and it
    // should not ask this delegate about tabs any more.
    if (m_mainTabBarController)
        m_mainTabBarController->setDelegate({});
    m_mainTabBarController.reset();
    m_mailHomeViewCtr.reset();
}

void AppDelegate::clearUserData()
{
    auto path = ZelmoraLocalData::loginArchivePath();
    // An unreadable or malformed archive is replaced by an empty object. Otherwise the existing
    // options are kept and just the autologin entry is changed.
    kit::Value options = kit::Archive::read(path).value_or(kit::Value::object());
    if (!options.is_object())
        options = kit::Value::object();
    options["autologin"] = "0";
    // A failed write is logged and no more; the rest of the data is cleared all the same.
    if (auto written = kit::Archive::write(path, options); written.isError())
        kit::log::warning("login options not saved: " + written.error().message);
    auto& shareData = ShareData::sharedInstance();
    // An empty member rather than null, so that code reading the current member still finds an
    // object.
    shareData.setCurUserInfo(std::make_shared<UserInfo>());
    deviceInfo().token.clear();
    deviceInfo().account.clear();
    deviceInfo().password.clear();
    deviceInfo().bangeNumber = 0;
    shareData.setInterceptProDict({});
    Application::sharedApplication().setApplicationIconBadgeNumber(0);
}

// Writes to the second bar item, the tab that setUpViewControllers gives to the mail screen.
// Between releaseTabs and the next layout there is no bar, and the count is dropped.
void AppDelegate::setMessagesBadge(long count)
{
    if (!m_mainTabBarController)
        return;
    const auto& items = m_mainTabBarController->tabBar()->items();
    if (items.size() > 1)
        items[1]->setBadgeValue(MainTabs::badgeText(count));
}

void AppDelegate::processNewMailEvent(const kit::Notification& note)
{
    int unreadMail = userInfoInt(note, "Number");
    // The icon counts mail alone, while the tab counts mail and chat. With 3 unread mails and 2
    // unread chat messages the icon gets 3 and the tab is given 5.
    Application::sharedApplication().setApplicationIconBadgeNumber(unreadMail);
    deviceInfo().bangeNumber = unreadMail;
    auto hub = ChatHub::sharedInstance();
    long unreadChat = hub ? hub->numberOfUnreadChatMsg() : 0;
    setMessagesBadge(long(unreadMail) + unreadChat);
}

void AppDelegate::processNewChatMsgsCountChangedEvent(const kit::Notification& note)
{
    // The event brings just the chat count, so the mail count last stored by processNewMailEvent
    // is added: 4 chat messages and a stored 3 give 7. Widening the first operand makes the sum a
    // long addition.
    setMessagesBadge(long(userInfoInt(note, "Number")) + deviceInfo().bangeNumber);
}

void AppDelegate::processChatMsgEvent(const kit::Notification& note)
{
    // The chat hub posts the received message as the event's object; anything else is not a message.
    if (!kit::unbox<std::shared_ptr<ChatMessage>>(note.object))
        return;
    shakeDevice();
    playSound();
}

void AppDelegate::shakeDevice()
{
    if (kit::UserDefaults::standard().boolForKey("PushShakeActivate"))
        SystemSound::playSystemSound(SystemSoundIdVibrate);
}

void AppDelegate::playSound()
{
    if (kit::UserDefaults::standard().boolForKey("PushSoundActivate"))
        SystemSound::playSystemSound(kNotificationSound);
}

void AppDelegate::reachabilityChanged(const kit::Notification& note)
{
    auto watcher = std::dynamic_pointer_cast<kit::Reachability>(note.object);
    if (!watcher)
        return;
    switch (watcher->currentReachabilityStatus()) {
    case kit::NetworkStatus::ReachableViaWiFi: deviceInfo().isOverEDGE = false; break;
    case kit::NetworkStatus::ReachableViaWWAN: deviceInfo().isOverEDGE = true; break;
    // Losing the network leaves isOverEDGE at its last value, which says what kind of connection
    // was seen last and not whether there is one.
    case kit::NetworkStatus::NotReachable: break;
    }
}

// Feeds the handler a hand-made note with the watcher as its object, so that the connection kind
// is read now, without waiting for a change.
void AppDelegate::testNetWorkKind()
{
    if (m_hostReach)
        reachabilityChanged({ kit::Reachability::kReachabilityChangedNotification, m_hostReach, {} });
}

void AppDelegate::processLocaleEvent(const kit::Notification&)
{
    ShareData::sharedInstance().reloadResourceData();
}

void AppDelegate::applicationDidEnterBackground(Application& application)
{
    // The task is requested before any work is posted, so there is time for that work after this
    // callback returns. If the time runs out first, the expiration handler ends the task.
    m_bgTask = application.beginBackgroundTaskWithExpirationHandler([weak = weakSelf<AppDelegate>()] {
        if (auto self = weak.lock())
            self->endBackGroundTask();
    });
    // Posted to the main loop, so the callback returns at once and the closing work runs
    // afterwards.
    kit::RunLoop::main().post([weak = weakSelf<AppDelegate>()] {
        auto self = weak.lock();
        if (!self)
            return;
        if (self->m_splashScreenViewCtr) {
            self->applicationChangedState(kStateBackground);
            // Takes an unfinished splash off the window, so that it is not still covering the
            // screens on return.
            self->applicationChangedState(kStateSplashFinished);
        }
        Application::sharedApplication().setStatusBarHidden(false);
        // A connected chat link is closed, and its disconnect report ends the task (through the hub).
        if (auto hub = ChatHub::sharedInstance(); hub && hub->isSocketConnected())
            hub->disConnectSocket();
        else
            self->endBackGroundTask();
    });
}

void AppDelegate::endBackGroundTask()
{
    // The task can be ended by the expiration handler, by the posted work or by the chat link's
    // disconnect report. Whichever comes first marks it invalid, and a later call does nothing.
    if (m_bgTask == Application::BackgroundTaskInvalid)
        return;
    Application::sharedApplication().endBackgroundTask(m_bgTask);
    m_bgTask = Application::BackgroundTaskInvalid;
}

void AppDelegate::didClickAd(const std::string& adId, int position)
{
    // The assist manager is first made in applicationInitialize; calls before that are dropped.
    // The same holds for the other forwarding methods below.
    if (m_assistManager)
        m_assistManager->didClickAd(adId, position);
}

void AppDelegate::discardFindFate(const std::string& query)
{
    if (m_assistManager)
        m_assistManager->discardFindFate(query);
}

void AppDelegate::meetUserProcess(std::string query, uint32_t tag)
{
    if (m_assistManager)
        m_assistManager->meetUserProcess(std::move(query), tag);
}

void AppDelegate::applicationWillEnterForeground(Application&)
{
    m_isLaunchFromBackground = true;
}

void AppDelegate::applicationDidBecomeActive(Application& application)
{
    // Becoming active is also reported at launch, before any return from the background. There is
    // nothing to resume then, as signing on starts the chat hub itself.
    if (!m_isLaunchFromBackground)
        return;
    // Without a signed-on member, whose uid would not be 0, the hub is left alone.
    if (auto hub = ChatHub::sharedInstance(); hub && ShareData::sharedInstance().currentUid() != 0)
        hub->resumeWork();
    application.setStatusBarHidden(false);
}

void AppDelegate::applicationWillTerminate(Application&)
{
    if (m_hostReach)
        m_hostReach->stopNotifier();
    m_observers.clear();
}

void AppDelegate::applicationChangedState(int state)
{
    // Each state acts only while its view is still held, so reporting the same end twice does no
    // harm. States without a branch here change nothing.
    if (state == kStateSplashFinished && m_splashScreenViewCtr) {
        m_splashScreenViewCtr->view()->removeFromSuperview();
        m_splashScreenViewCtr.reset();
    } else if (state == kStateHelpFinished && m_helpViewCtr) {
        m_helpViewCtr->view()->removeFromSuperview();
        // updateKeychain compares this same key, so from here on it finds the running version and
        // returns early.
        kit::UserDefaults::standard().setString("kUDLastVersion", deviceInfo().appVer);
        m_helpViewCtr.reset();
    }
}

// A null screen, or a call before the window exists, adds no view. The controller is kept until
// kStateHelpFinished is reported.
void AppDelegate::showHelp(std::shared_ptr<ViewController> help)
{
    m_helpViewCtr = std::move(help);
    if (m_helpViewCtr && m_window)
        m_window->addSubview(m_helpViewCtr->view());
}

void AppDelegate::startLocationManager()
{
    if (m_assistManager)
        m_assistManager->startLocationManager();
}

// Carries the account and password from the item opened through initWithIdentifier2 over to the
// current item, once for each application version.
void AppDelegate::updateKeychain()
{
    auto& defaults = kit::UserDefaults::standard();
    const std::string& version = deviceInfo().appVer;
    if (defaults.stringForKey("kUDLastVersion") == version)
        return;
    auto older = KeychainItemWrapper::initWithIdentifier2("zelmora", std::nullopt);
    std::string account = older.objectForKey(kSecAttrAccount);
    // With no older account nothing is copied, which keeps an empty account from overwriting the
    // current item. The version is still recorded below, so the check is not repeated.
    if (!account.empty()) {
        KeychainItemWrapper current("zelmora", std::nullopt);
        current.setObject(account, kSecAttrAccount);
        current.setObject(older.objectForKey(kSecValueData), kSecValueData);
    }
    defaults.setString("kUDLastVersion", version);
}

void AppDelegate::selectTab(int index)
{
    // The custom bar is tried first, because its setSelectedIndex takes an unsigned value and is
    // called on its own type. With the tabs released, neither branch runs.
    if (auto custom = std::dynamic_pointer_cast<ZMTabBarController>(m_mainTabBarController))
        custom->setSelectedIndex(unsigned(index));
    else if (m_mainTabBarController)
        m_mainTabBarController->setSelectedIndex(index);
}

unsigned AppDelegate::tranlateTabbarIndexToAdIndex(unsigned index)
{
    return JumpTable::tranlateTabbarIndexToAdIndex(index);
}

unsigned AppDelegate::tranlateAdIndexToTabbarIndexOrOtherIndex(unsigned index)
{
    return JumpTable::tranlateAdIndexToTabbarIndexOrOtherIndex(index);
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(Application&, const std::vector<std::uint8_t>& token)
{
    std::string text = PushPayload::deviceTokenDescription(token);
    deviceInfo().deviceToken = text;
    // Saved so that a later launch whose registration fails can still use the last known token.
    kit::UserDefaults::standard().setString("PushToken", text);
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(Application&, const std::string&)
{
    // Falls back to the token saved by an earlier registration, or to an empty one if there was
    // none.
    deviceInfo().deviceToken = kit::UserDefaults::standard().stringForKey("PushToken").value_or("");
}

void AppDelegate::didReceiveRemoteNotification(Application& application, const kit::Value& payload)
{
    std::string alert = PushPayload::alertText(payload);
    kit::Value zm = PushPayload::zmEntry(payload);
    // A push received while not active is followed at once. While the application is in use it is
    // just recorded and announced, so the member is not pulled away from the current screen.
    if (application.applicationState() != ApplicationState::Active) {
        m_assistManager->recordPushWithDictionary(zm, 3);
        // Set before the toggle call below, which would otherwise work with the previous
        // destination.
        m_router.pendingJump() = PushPayload::jumpOf(zm);
        toggleToTheToDoIndexFromOuter();
    } else {
        // An entry that is not an object is recorded as a null value, so the manager gets either
        // an object or nothing.
        m_assistManager->recordPushWithDictionary(zm.is_object() ? zm : kit::Value(), 1);
    }
    if (m_shareWindowStatusBar)
        m_shareWindowStatusBar->showStatusWithMessage(alert);
    playSound();
    shakeDevice();
}

bool AppDelegate::openURL(Application&, const std::string& url, const std::string&, const kit::Value&)
{
    // OpenedURL sorts the address into one of three kinds: handed on as a notification for other
    // code to handle, followed as a jump, or ignored. The answer is true in each case, even for an
    // ignored address.
    auto action = OpenedURL::actionForURL(url);
    switch (action.kind) {
    case OpenedURL::Kind::HandOn:
        kit::NotificationCenter::defaultCenter().post(Notification_HandleOpenUrl, nullptr, kit::Value { { "url", url } });
        break;
    case OpenedURL::Kind::Jump:
        m_router.pendingJump() = action.jump;
        toggleToTheToDoIndexFromOuter();
        break;
    case OpenedURL::Kind::Ignore:
        break;
    }
    return true;
}

bool AppDelegate::handleOpenURL(Application& application, const std::string& url)
{
    // The callback without a source application goes the same way, with a fixed name in its place.
    return openURL(application, url, "zelmora", kit::Value());
}

// Turns a chat command into a line on the status bar window. An event without a numeric cmd, or
// with one not listed here, is dropped without notice.
void AppDelegate::processIMEvent(const kit::Notification& note)
{
    const kit::Value* cmdValue = kit::findValue(note.userInfo, "cmd");
    auto cmd = cmdValue ? kit::intValue(*cmdValue) : std::nullopt;
    if (!cmd)
        return;
    std::string key;
    // The command number becomes part of the text key, so 102 gives chat_msg_type_f_102. 1300 has
    // no key of its own and shares the text of 103. A newly listed command needs a localized text
    // under its key.
    if (*cmd == 101 || *cmd == 102 || *cmd == 103 || *cmd == 104 || *cmd == 115 || *cmd == 119)
        key = "chat_msg_type_f_" + std::to_string(*cmd);
    else if (*cmd == 1300)
        key = "chat_msg_type_f_103";
    if (key.empty())
        return;
    const kit::Value* data = kit::findValue(note.userInfo, "data");
    const kit::Value* nick = data ? kit::findValue(*data, "nick") : nullptr;
    // The localized text serves as the format and the nickname as its argument, so a translation
    // has to keep a matching placeholder. A missing nickname is filled in as empty text.
    std::string text = kit::format(kit::localized(key).c_str(), nick ? kit::stringValue(*nick).value_or("") : "");
    if (!text.empty() && m_shareWindowStatusBar)
        m_shareWindowStatusBar->showStatusWithMessage(text);
}

} // namespace zelmora
