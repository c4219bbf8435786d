/*
 * Holds the state that the whole program shares and reports its changes in two ways, first to the
 * delegate, if there is one, and then as a notification. The state moves between active, inactive
 * and background, and each passage checks the current state first, so repeating one has no effect.
 * Windows are held weakly in the order they register, except the status bar's, which the
 * application owns and creates when another window first becomes key. Push registrations, opened
 * URLs and background tasks are only recorded here.
 */
#include "kit/ui/Application.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/media/Image.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/Screen.h"
#include "kit/ui/StatusBar.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace kit::ui {

namespace {

const std::vector<std::string> defaultOpenableSchemes { "http", "https", "tel", "sms", "mailto" };

} // namespace

Application& Application::sharedApplication()
{
    static Application* application = [] {
        auto* created = new Application; // Never destroyed: windows may outlive static destruction.
        created->m_openableSchemes = defaultOpenableSchemes;
        return created;
    }();
    return *application;
}

// Assigns over the existing object, so references from sharedApplication stay valid. The default
// constructor leaves the scheme list empty, which is why it is filled again afterwards.
void Application::reset()
{
    *this = Application();
    m_openableSchemes = defaultOpenableSchemes;
}

void Application::post(const std::string& name)
{
    NotificationCenter::defaultCenter().post(name);
}

void Application::finishLaunching(const Value& launchOptions)
{
    if (m_delegate)
        m_delegate->didFinishLaunchingWithOptions(*this, launchOptions);
    post(ApplicationDidFinishLaunchingNotification);
    becomeActive();
}

// The state changes before anyone is told, so listeners already read Active. In resignActive it
// changes last, and listeners there still read Active.
void Application::becomeActive()
{
    if (m_state == ApplicationState::Active)
        return;
    setState(ApplicationState::Active);
    if (m_delegate)
        m_delegate->applicationDidBecomeActive(*this);
    post(ApplicationDidBecomeActiveNotification);
}

void Application::resignActive()
{
    if (m_state != ApplicationState::Active)
        return;
    if (m_delegate)
        m_delegate->applicationWillResignActive(*this);
    post(ApplicationWillResignActiveNotification);
    setState(ApplicationState::Inactive);
}

void Application::enterBackground()
{
    // An active application passes through inactive first, so its listeners hear that it resigns
    // before they hear of the background.
    resignActive();
    if (m_state == ApplicationState::Background)
        return;
    setState(ApplicationState::Background);
    // Set before the delegate is called, so that backgroundTimeRemaining is already right inside
    // that call.
    m_backgroundSince = Clock::current().monotonic();
    if (m_delegate)
        m_delegate->applicationDidEnterBackground(*this);
    post(ApplicationDidEnterBackgroundNotification);
}

void Application::enterForeground()
{
    if (m_state != ApplicationState::Background)
        return;
    // Listeners still read Background here; the state turns Inactive only after both were told,
    // and becomeActive then sends its own pair.
    if (m_delegate)
        m_delegate->applicationWillEnterForeground(*this);
    post(ApplicationWillEnterForegroundNotification);
    setState(ApplicationState::Inactive);
    becomeActive();
}

void Application::terminate()
{
    if (m_delegate)
        m_delegate->applicationWillTerminate(*this);
    post(ApplicationWillTerminateNotification);
}

void Application::warnControllers(ViewController& controller)
{
    controller.didReceiveMemoryWarning();
    // Iterates over a copy, since a controller may drop children while it handles the warning. The
    // copy also keeps each child alive until its turn.
    for (auto& child : std::vector(controller.childViewControllers()))
        warnControllers(*child);
    if (auto presented = controller.presentedViewController())
        warnControllers(*presented);
}

void Application::receiveMemoryWarning()
{
    Image::clearNamedImageCache(); // Decoded again from the bundle when next asked for.
    if (m_delegate)
        m_delegate->applicationDidReceiveMemoryWarning(*this);
    post(ApplicationDidReceiveMemoryWarningNotification);
    for (auto& window : windows()) {
        if (auto root = window->rootViewController())
            warnControllers(*root);
    }
}

bool Application::handleIncomingURL(const std::string& url, const std::string& sourceApplication)
{
    if (!m_delegate)
        return false;
    return m_delegate->openURL(*this, url, sourceApplication, Value());
}

void Application::receiveRemoteNotification(const Value& userInfo)
{
    if (m_delegate)
        m_delegate->didReceiveRemoteNotification(*this, userInfo);
}

bool Application::openURL(const std::string& url)
{
    // Recorded even when the scheme cannot be opened; the result alone tells the two apart.
    m_openedURLs.push_back(url);
    return canOpenURL(url);
}

// The scheme is lowered before the search, but the list is compared as it stands, so its entries
// must be lower case. "TEL:123" becomes "tel" and is found among the defaults; a text without a
// colon is refused.
bool Application::canOpenURL(const std::string& url) const
{
    auto colon = url.find(':');
    if (colon == std::string::npos)
        return false;
    std::string scheme = url.substr(0, colon);
    // Taken as unsigned char because tolower is undefined for negative values, which a plain char
    // may hold.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return std::find(m_openableSchemes.begin(), m_openableSchemes.end(), scheme) != m_openableSchemes.end();
}

void Application::registerForRemoteNotificationTypes(RemoteNotificationType types)
{
    m_registeredTypes = types;
}

void Application::unregisterForRemoteNotifications()
{
    m_registeredTypes.reset();
    m_remoteNotificationsEnabled = false;
}

RemoteNotificationType Application::enabledRemoteNotificationTypes() const
{
    // Both steps are needed: the types asked for count only once the registration was completed,
    // and until then the answer is None.
    return m_remoteNotificationsEnabled && m_registeredTypes ? *m_registeredTypes : RemoteNotificationType::None;
}

void Application::completeRemoteNotificationRegistration(const std::vector<std::uint8_t>& deviceToken)
{
    m_remoteNotificationsEnabled = true;
    if (m_delegate)
        m_delegate->didRegisterForRemoteNotificationsWithDeviceToken(*this, deviceToken);
}

void Application::failRemoteNotificationRegistration(const std::string& error)
{
    if (m_delegate)
        m_delegate->didFailToRegisterForRemoteNotificationsWithError(*this, error);
}

Application::BackgroundTaskIdentifier Application::beginBackgroundTaskWithExpirationHandler(std::function<void()> handler)
{
    // Numbers start at 1 and go up, which keeps them apart from BackgroundTaskInvalid, 0.
    BackgroundTaskIdentifier task = m_nextTask++;
    m_backgroundTasks[task] = std::move(handler);
    return task;
}

void Application::endBackgroundTask(BackgroundTaskIdentifier task)
{
    m_backgroundTasks.erase(task);
}

void Application::expireBackgroundTasks()
{
    // Handlers usually end their own task, which erases it from the map, so the loop runs over a
    // copy. The count check skips a task that an earlier handler has ended. Expiring removes
    // nothing by itself: a task stays counted until endBackgroundTask.
    auto tasks = m_backgroundTasks;
    for (auto& [task, handler] : tasks) {
        if (handler && m_backgroundTasks.count(task))
            handler();
    }
}

double Application::backgroundTimeRemaining() const
{
    if (m_state != ApplicationState::Background)
        return std::numeric_limits<double>::max();
    // Entered at 1000 on the monotonic clock and asked at 1045, it gives 600 - 45 = 555 seconds;
    // from 1600 on it stays at 0.
    return std::max(0.0, backgroundTimeAllowed - (Clock::current().monotonic() - m_backgroundSince));
}

void Application::setStatusBarStyle(StatusBarStyle style, bool)
{
    m_statusBarStyle = style;
    updateStatusBarWindow();
}

void Application::setStatusBarHidden(bool hidden, StatusBarAnimation)
{
    if (hidden == m_statusBarHidden)
        return;
    m_statusBarHidden = hidden;
    updateStatusBarWindow();
    // The other windows are told after the strip itself has changed, so they see the new state
    // when they respond.
    for (auto& window : windows()) {
        if (window != m_statusBarWindow)
            window->statusBarDidChange();
    }
}

void Application::showStatusBarWindow()
{
    if (m_statusBarWindow)
        return;
    Rect strip { 0, 0, Screen::mainScreen().bounds().width(), Screen::statusBarHeight };
    m_statusBarWindow = Window::create(strip);
    m_statusBarWindow->setWindowLevel(WindowLevelStatusBar);
    m_statusBarWindow->setBackgroundColor(Color::clear());
    m_statusBarWindow->addSubview(StatusBar::create({ 0, 0, strip.width(), strip.height() }));
    // Applies a style or hidden flag that was set before the strip existed.
    updateStatusBarWindow();
}

void Application::updateStatusBarWindow()
{
    if (!m_statusBarWindow)
        return;
    m_statusBarWindow->setHidden(m_statusBarHidden);
    for (auto& view : m_statusBarWindow->subviews()) {
        if (auto strip = std::dynamic_pointer_cast<StatusBar>(view))
            strip->setStyle(m_statusBarStyle);
    }
}

void Application::setNetworkActivityIndicatorVisible(bool visible)
{
    if (m_networkActivityIndicatorVisible == visible)
        return;
    m_networkActivityIndicatorVisible = visible;
    post(ApplicationNetworkActivityIndicatorDidChangeNotification);
}

void Application::setKeyWindow(const std::shared_ptr<Window>& window)
{
    auto old = keyWindow();
    if (old == window)
        return;
    // Stored before the two windows are told, so either of them already finds the new key window
    // when it asks. The old one hears first, and the local pointer keeps it alive through the
    // call. A null window leaves none key.
    m_keyWindow = window;
    if (window && window != m_statusBarWindow)
        showStatusBarWindow();
    if (old)
        old->resignKeyWindow();
    if (window)
        window->becomeKeyWindow();
}

std::vector<std::shared_ptr<Window>> Application::windows() const
{
    std::vector<std::shared_ptr<Window>> live;
    for (auto& weak : m_windows) {
        if (auto window = weak.lock())
            live.push_back(window);
    }
    // The sort must be stable to keep registration order within a level: levels 0, 1000, 0 for
    // windows registered first, second, third give first, third, second.
    std::stable_sort(live.begin(), live.end(), [](const auto& a, const auto& b) { return a->windowLevel() < b->windowLevel(); });
    return live;
}

void Application::registerWindow(const std::shared_ptr<Window>& window)
{
    // Dead entries are dropped here, which keeps the list from growing as windows come and go;
    // windows() merely skips them.
    std::erase_if(m_windows, [](const auto& weak) { return weak.expired(); });
    m_windows.push_back(window);
}

void Application::exitApplication(int status)
{
    // With a handler set, control comes back to the caller if the handler returns, so code after
    // this call can still run.
    if (m_exitHandler)
        return m_exitHandler(status);
    std::exit(status);
}

} // namespace kit::ui
