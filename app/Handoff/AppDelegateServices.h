#pragma once

// What screens ask of the application delegate: navigation by jump code, the sign-in detour, the
// shared mail compose screen, the status-bar style of the navigation bars, closing the modal
// navigation and the share manager it holds. The application delegate implements it and is reached as the shared application's
// delegate, so screens need not know the delegate's own class.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kit::ui {
class ViewController;
}

namespace zelmora {

class ShareService;
class UserInfo;

class AppDelegateServices {
public:
    virtual ~AppDelegateServices() = default;

    // The shared application's delegate when it offers these services; nothing otherwise (tests
    // and tools that run screens without the application frame).
    static std::shared_ptr<AppDelegateServices> current();

    // 2 is the dark status-bar text used under the photo picker; every other style the light one.
    virtual void setNavigationBarStyle(int style) = 0;
    virtual void gotoView(int code, const std::optional<std::string>& additionInfo) = 0;
    virtual void switchToLoginView(unsigned index) = 0;
    virtual void openWriteMailViewToUser(std::shared_ptr<UserInfo> user, int stampInfo, unsigned srcFrom) = 0;
    // Closes the modal screens and shows the welcome page (a visitor who leaves the sign-in at launch).
    virtual void gotoWelcomeCenter() { }
    // Makes `screen` the only screen of the extra navigation that carries the modal screens and
    // presents that navigation.
    virtual void presentAsOnlyModalScreen(std::shared_ptr<kit::ui::ViewController> /*screen*/, bool /*animated*/) { }
    // Takes down the extra navigation that carries the modal screens (sign-in, registration).
    virtual void dismissAddtionNav(bool /*animated*/) { }
    // Asks the background assistant to start location updates (when location services are on).
    virtual void startLocationManager() { }
    // The share manager made at start; none before the sharing feature is built.
    virtual std::shared_ptr<ShareService> shareManager() const { return nullptr; }
    // Ends the task begun on entering the background, if one runs (the chat hub, once its link is down).
    virtual void endBackGroundTask() { }
    // Reports that the member opened the service's ad `adId` shown at `position` (a screen's adTag).
    virtual void didClickAd(const std::string& /*adId*/, int /*position*/) { }
    // Hands a found fate's discard request (its parameter text) to the assistant, which outlives the page.
    virtual void discardFindFate(const std::string& /*query*/) { }
    // Hands a meet answer (the parameter text of its request) to the background assistant, whose
    // queue outlives the screen; `tag` is the card's index in its batch.
    virtual void meetUserProcess(std::string /*query*/, uint32_t /*tag*/) { }
};

} // namespace zelmora
