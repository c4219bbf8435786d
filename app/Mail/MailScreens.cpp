#include "Mail/MailScreens.h"

#include "Handoff/ScreenRegistry.h"
#include "Mail/MailAdminViewController.h"
#include "Mail/MailHomeViewController.h"

namespace zelmora {

void registerMailScreens(ScreenRegistry& registry)
{
    registry.registerScreen("MailHomeViewController", [](const ScreenRequest& request) {
        auto home = MailHomeViewController::create();
        if (request.gotoIndex)
            home->setGotoIndex(*request.gotoIndex);
        return home;
    });
    registry.registerScreen("MailAdminViewController",
        [](const ScreenRequest&) { return MailAdminViewController::create(); });
}

} // namespace zelmora
