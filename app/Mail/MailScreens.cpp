#include "Mail/MailScreens.h"

#include "Handoff/ScreenRegistry.h"
#include "Mail/MailAdminViewController.h"
#include "Mail/MailHomeViewController.h"
#include "Mail/MailReadViewController.h"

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
    registry.registerScreen("MailReadViewController",
        [](const ScreenRequest&) { return MailReadViewController::create(); });
}

} // namespace zelmora
