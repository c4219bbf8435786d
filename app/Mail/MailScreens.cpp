/*
 * Registers a factory under each mail screen's name. Opening a screen by name runs its factory,
 * which creates a new controller and copies into it the request fields that the screen uses.
 * Nothing is built at registration, so the order of the registrations here does not matter.
 */
#include "Mail/MailScreens.h"

#include "Handoff/ScreenRegistry.h"
#include "Mail/FocusMailReadController.h"
#include "Mail/MailAdminViewController.h"
#include "Mail/MailHomeViewController.h"
#include "Mail/MailReadViewController.h"
#include "Mail/MailWriteViewController3.h"
#include "Mail/RecommendUsersViewController.h"
#include "Mail/SelectListViewController_iphone.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Localized.h"

namespace zelmora {

void registerMailScreens(ScreenRegistry& registry)
{
    registry.registerScreen("MailHomeViewController", [](const ScreenRequest& request) {
        auto home = MailHomeViewController::create();
        // Without a requested index the home screen keeps its own starting segment.
        if (request.gotoIndex)
            home->setGotoIndex(*request.gotoIndex);
        return home;
    });
    registry.registerScreen("MailAdminViewController",
        [](const ScreenRequest&) { return MailAdminViewController::create(); });
    registry.registerScreen("MailReadViewController",
        [](const ScreenRequest&) { return MailReadViewController::create(); });
    registry.registerScreen("MailWriteViewController3",
        [](const ScreenRequest&) { return MailWriteViewController3::create(); });
    registry.registerScreen("RecommendUsersViewController", [](const ScreenRequest& request) {
        auto page = RecommendUsersViewController::create();
        // A request that names no origin counts as 0.
        page->setCome_from(request.comeFrom.value_or(0));
        return page;
    });
    registry.registerScreen("SelectListViewController_iphone", [](const ScreenRequest&) {
        auto list = SelectListViewController_iphone::initWithSource(SelectListViewController_iphone::kSourceSend);
        list->setTitle(kit::localized("mail_quick_send"));
        return list;
    });
    registry.registerScreen("FocusMailReadController", [](const ScreenRequest& request) {
        auto screen = FocusMailReadController::create();
        auto member = request.member;
        // A complete member wins over an id. With an id alone, say 1234, a new UserInfo carries
        // just that uid and its other fields keep their defaults; with neither, the screen is
        // created without a person.
        if (!member && request.memberId) {
            member = std::make_shared<UserInfo>();
            member->uid = *request.memberId;
        }
        if (member)
            screen->setFoucusPersonInfo(std::move(member));
        screen->setHidesBottomBarWhenPushed(true);
        return screen;
    });
}

} // namespace zelmora
