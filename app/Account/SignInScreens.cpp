#include "Account/SignInScreens.h"

#include "Account/LoginViewController.h"
#include "Handoff/ScreenRegistry.h"

namespace zelmora {

void registerSignInScreens(ScreenRegistry& registry)
{
    registry.registerScreen("LoginViewController", [](const ScreenRequest& request) {
        auto screen = LoginViewController::create("LoginViewController");
        screen->setCome_from(request.comeFrom.value_or(0));
        return screen;
    });
}

} // namespace zelmora
