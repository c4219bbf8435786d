/*
 * Fills the screen registry with factories for the sign-in, registration and password screens,
 * each under its class name as a string. A factory makes a fresh screen from the request it is
 * given. The sign-in and registration-type factories copy one request field into the screen, and
 * the others ignore the request.
 */
#include "Account/SignInScreens.h"

#include "Account/DisclaimerViewController.h"
#include "Account/GetPwdMViewController.h"
#include "Account/GetPwdPViewController.h"
#include "Account/LoginViewController.h"
#include "Account/OpenIdBindViewController.h"
#include "Account/ReSetPwdViewController.h"
#include "Account/RegisterPNViewController.h"
#include "Account/RegisterTypeViewController.h"
#include "Account/RegisterViewController.h"
#include "Handoff/ScreenRegistry.h"

namespace zelmora {

void registerSignInScreens(ScreenRegistry& registry)
{
    registry.registerScreen("LoginViewController", [](const ScreenRequest& request) {
        auto screen = LoginViewController::create();
        // A request without an entrance code counts as 0.
        screen->setCome_from(request.comeFrom.value_or(0));
        return screen;
    });
    // The registration and password screens, reached from the sign-in form; listed too, so the
    // console can open each.
    registry.registerScreen("RegisterTypeViewController", [](const ScreenRequest& request) {
        auto screen = RegisterTypeViewController::create();
        screen->setNeedAddBackEntry(request.needAddBackEntry);
        return screen;
    });
    // The request is dropped, so a form opened by name starts with RegisterForm's default values.
    // A caller that wants a mobile or open-identity registration has to use the screen's setters
    // before showing it.
    registry.registerScreen("RegisterViewController", [](const ScreenRequest&) { return RegisterViewController::create(); });
    registry.registerScreen("RegisterPNViewController", [](const ScreenRequest&) { return RegisterPNViewController::create(); });
    registry.registerScreen("DisclaimerViewController", [](const ScreenRequest&) { return DisclaimerViewController::create(); });
    registry.registerScreen("GetPwdMViewController", [](const ScreenRequest&) { return GetPwdMViewController::create(); });
    registry.registerScreen("GetPwdPViewController", [](const ScreenRequest&) { return GetPwdPViewController::create(); });
    registry.registerScreen("ReSetPwdViewController", [](const ScreenRequest&) { return ReSetPwdViewController::create(); });
    registry.registerScreen("OpenIdBindViewController", [](const ScreenRequest&) { return OpenIdBindViewController::create(); });
}

} // namespace zelmora
