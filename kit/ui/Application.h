#pragma once

// The application object: its state (active, inactive, background) with the delegate calls and
// events of each passage, the icon badge number, opened URLs and push registrations (recorded for
// tests, never sent anywhere), background tasks, the status bar, the network activity indicator,
// the windows and the key window, and an exit hook that tests replace.

#include "kit/foundation/Value.h"
#include "kit/ui/EnumFlags.h"
#include "kit/ui/ViewController.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {

class ApplicationDelegate;
class Window;

enum class ApplicationState { Active, Inactive, Background };
enum class StatusBarAnimation { None, Fade, Slide };
enum class RemoteNotificationType : unsigned { None = 0, Badge = 1 << 0, Sound = 1 << 1, Alert = 1 << 2, NewsstandContentAvailability = 1 << 3 };
KIT_UI_ENUM_FLAGS(RemoteNotificationType)

inline const std::string ApplicationDidFinishLaunchingNotification = "ApplicationDidFinishLaunchingNotification";
inline const std::string ApplicationDidBecomeActiveNotification = "ApplicationDidBecomeActiveNotification";
inline const std::string ApplicationWillResignActiveNotification = "ApplicationWillResignActiveNotification";
inline const std::string ApplicationDidEnterBackgroundNotification = "ApplicationDidEnterBackgroundNotification";
inline const std::string ApplicationWillEnterForegroundNotification = "ApplicationWillEnterForegroundNotification";
inline const std::string ApplicationWillTerminateNotification = "ApplicationWillTerminateNotification";
inline const std::string ApplicationDidReceiveMemoryWarningNotification = "ApplicationDidReceiveMemoryWarningNotification";
// Not the platform's: lets tests and the console watch the indicator.
inline const std::string ApplicationNetworkActivityIndicatorDidChangeNotification = "ApplicationNetworkActivityIndicatorDidChangeNotification";

class Application {
public:
    using BackgroundTaskIdentifier = std::uint64_t;
    static constexpr BackgroundTaskIdentifier BackgroundTaskInvalid = 0;
    static constexpr double backgroundTimeAllowed = 600;

    static Application& sharedApplication();
    // Back to a fresh application: no delegate, windows or records (for tests).
    void reset();

    std::shared_ptr<ApplicationDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { m_delegate = std::move(delegate); }

    // The passages of the platform, with the delegate calls and events in its order.
    void finishLaunching(const Value& launchOptions = Value::object());
    void becomeActive();
    void resignActive();
    void enterBackground();
    void enterForeground();
    void terminate();
    void receiveMemoryWarning();
    // An opened URL from another application, passed to the delegate.
    bool handleIncomingURL(const std::string& url, const std::string& sourceApplication = {});
    // A push that arrives, passed to the delegate.
    void receiveRemoteNotification(const Value& userInfo);
    ApplicationState applicationState() const { return m_state; }

    long applicationIconBadgeNumber() const { return m_badgeNumber; }
    void setApplicationIconBadgeNumber(long number) { m_badgeNumber = number; }

    // Opening a URL only records it; `canOpenURL` answers from the schemes tests declare.
    bool openURL(const std::string& url);
    bool canOpenURL(const std::string& url) const;
    const std::vector<std::string>& openedURLs() const { return m_openedURLs; }
    void setOpenableSchemes(std::vector<std::string> schemes) { m_openableSchemes = std::move(schemes); }

    void registerForRemoteNotificationTypes(RemoteNotificationType types);
    void unregisterForRemoteNotifications();
    // The types asked for last, if the application registered.
    std::optional<RemoteNotificationType> registeredRemoteNotificationTypes() const { return m_registeredTypes; }
    RemoteNotificationType enabledRemoteNotificationTypes() const;
    // Ends a registration as the push service would.
    void completeRemoteNotificationRegistration(const std::vector<std::uint8_t>& deviceToken);
    void failRemoteNotificationRegistration(const std::string& error);

    BackgroundTaskIdentifier beginBackgroundTaskWithExpirationHandler(std::function<void()> handler);
    void endBackgroundTask(BackgroundTaskIdentifier task);
    size_t backgroundTaskCount() const { return m_backgroundTasks.size(); }
    // Runs the expiration handlers of the tasks still running, as the system does when time is up.
    void expireBackgroundTasks();
    double backgroundTimeRemaining() const;

    // The status bar is a strip of its own window, shown from the time a window first becomes key.
    std::shared_ptr<Window> statusBarWindow() const { return m_statusBarWindow; }
    StatusBarStyle statusBarStyle() const { return m_statusBarStyle; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false);
    bool isStatusBarHidden() const { return m_statusBarHidden; }
    void setStatusBarHidden(bool hidden, StatusBarAnimation animation = StatusBarAnimation::None);
    bool isNetworkActivityIndicatorVisible() const { return m_networkActivityIndicatorVisible; }
    void setNetworkActivityIndicatorVisible(bool visible);
    bool isIdleTimerDisabled() const { return m_idleTimerDisabled; }
    void setIdleTimerDisabled(bool disabled) { m_idleTimerDisabled = disabled; }

    std::shared_ptr<Window> keyWindow() const { return m_keyWindow.lock(); }
    void setKeyWindow(const std::shared_ptr<Window>& window);
    // Live windows, by level then by the order they were made.
    std::vector<std::shared_ptr<Window>> windows() const;
    void registerWindow(const std::shared_ptr<Window>& window);

    // Ends the process through the exit handler (the real exit unless a test set another).
    void exitApplication(int status);
    void setExitHandler(std::function<void(int)> handler) { m_exitHandler = std::move(handler); }

private:
    Application() = default;
    void post(const std::string& name);
    void setState(ApplicationState state) { m_state = state; }
    static void warnControllers(ViewController& controller);
    void showStatusBarWindow();
    void updateStatusBarWindow();

    std::shared_ptr<ApplicationDelegate> m_delegate;
    std::vector<std::weak_ptr<Window>> m_windows;
    std::weak_ptr<Window> m_keyWindow;
    std::shared_ptr<Window> m_statusBarWindow;
    std::vector<std::string> m_openedURLs;
    std::vector<std::string> m_openableSchemes;
    std::optional<RemoteNotificationType> m_registeredTypes;
    std::map<BackgroundTaskIdentifier, std::function<void()>> m_backgroundTasks;
    std::function<void(int)> m_exitHandler;
    BackgroundTaskIdentifier m_nextTask = 1;
    double m_backgroundSince = 0;
    long m_badgeNumber = 0;
    ApplicationState m_state = ApplicationState::Inactive;
    StatusBarStyle m_statusBarStyle = StatusBarStyle::Default;
    bool m_statusBarHidden = false;
    bool m_networkActivityIndicatorVisible = false;
    bool m_idleTimerDisabled = false;
    bool m_remoteNotificationsEnabled = false;
};

} // namespace kit::ui
