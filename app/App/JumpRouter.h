#pragma once

// The routing half of the application delegate: the pending jump, the welcome page and the extra
// navigation controller `addtionNavCtr`, which carries every modal screen (the sign-in screen,
// every jump target, the mail compose screen), one at a time, presented over the welcome page when
// that is on screen and over the window's root controller otherwise.
//
// A jump that a visitor may not use, asked for from outside, leaves the pending jump in place and
// shows the sign-in screen; the pending jump is followed after sign-in.

#include "App/PendingJump.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kit::ui {
class NavigationController;
class ViewController;
}

namespace zelmora {

class AppDelegate;
class UserInfo;
class WelcomeViewController;
struct JumpAction;

class JumpRouter {
public:
    // The router lives inside its delegate.
    explicit JumpRouter(AppDelegate& owner);

    // A new welcome page and an empty extra navigation controller (tab set-up).
    void setUp();
    void releaseWelcome();

    void gotoView(int code, const std::optional<std::string>& additionInfo);
    void toggleToTheToDoIndexFromOuter();
    void toggleToTheToDoIndexAfterLogin();
    void switchToLoginView(unsigned index);
    // The sign-in screen with its entrance code as the only screen of the carrier, presented.
    void presentLogin(uint32_t entrance, bool animated);
    void gotoMsgCenterWithAdIndex(unsigned code);
    void gotoWelcomeCenter();
    void presentAddtionNav(bool animated);
    void presentAsOnlyModalScreen(std::shared_ptr<kit::ui::ViewController> screen, bool animated);
    void dismissAddtionNav(bool animated);
    void openWriteMailViewToUser(std::shared_ptr<UserInfo> addressee, int32_t stampType, uint32_t srcFrom);

    PendingJump& pendingJump() { return m_pendingJump; }
    const PendingJump& pendingJump() const { return m_pendingJump; }
    bool beingPresented() const { return m_beingPresented; }
    std::shared_ptr<kit::ui::NavigationController> addtionNavCtr() const { return m_addtionNavCtr; }

private:
    void follow(const JumpAction& action);
    void switchTab(int index);
    void presentJumpScreen(std::shared_ptr<kit::ui::ViewController> screen);
    void setOnlyScreen(std::shared_ptr<kit::ui::ViewController> screen);
    std::shared_ptr<kit::ui::ViewController> rootViewController() const;

    AppDelegate& m_owner;
    std::shared_ptr<WelcomeViewController> m_welcomeViewCtr;
    std::shared_ptr<kit::ui::NavigationController> m_addtionNavCtr;
    PendingJump m_pendingJump;
    bool m_beingPresented = false;
};

} // namespace zelmora
