#pragma once

// What the application tells its delegate: launch, the passage between active, inactive and
// background, opened URLs, push registration and pushes, memory warnings and termination.

#include "kit/foundation/ValueFwd.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kit::ui {

class Application;
class Window;

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    virtual bool didFinishLaunchingWithOptions(Application&, const Value& /*launchOptions*/) { return true; }
    virtual void applicationDidBecomeActive(Application&) { }
    virtual void applicationWillResignActive(Application&) { }
    virtual void applicationDidEnterBackground(Application&) { }
    virtual void applicationWillEnterForeground(Application&) { }
    virtual void applicationWillTerminate(Application&) { }
    virtual void applicationDidReceiveMemoryWarning(Application&) { }
    // Delegates that do not take the source application are asked through handleOpenURL.
    virtual bool openURL(Application& application, const std::string& url, const std::string& /*sourceApplication*/,
        const Value& /*annotation*/)
    {
        return handleOpenURL(application, url);
    }
    virtual bool handleOpenURL(Application&, const std::string& /*url*/) { return false; }
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(Application&, const std::vector<std::uint8_t>&) { }
    virtual void didFailToRegisterForRemoteNotificationsWithError(Application&, const std::string& /*error*/) { }
    virtual void didReceiveRemoteNotification(Application&, const Value& /*userInfo*/) { }
    // The window the delegate keeps, if any.
    virtual std::shared_ptr<Window> window() const { return nullptr; }
};

} // namespace kit::ui
