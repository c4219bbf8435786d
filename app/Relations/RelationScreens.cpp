/*
 * Ties the names of the relation screens to functions that build them, so a screen can be opened
 * by name without its class being known to the opener. Registration builds no screen; each lambda
 * does so when it is called. The personal contacts page does not go through the registry but
 * through the factory of ContactsPage, because it needs the host it is switched in.
 */
#include "Relations/RelationScreens.h"

#include "Handoff/ChatHub.h"
#include "Handoff/ContactsPage.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/UserInfo.h"
#include "Relations/ComplainViewController.h"
#include "Relations/ContactsViewController.h"
#include "Relations/FocusActiveViewController.h"
#include "Relations/FocusViewController.h"
#include "Relations/NotifyUsersListViewController.h"
#include "Relations/OnlineAlterViewController.h"
#include "Relations/PersonalContactsController.h"
#include "Relations/ProhibitPersonController.h"
#include "Relations/WhoLookMeViewController_iPhone.h"

namespace zelmora {

void registerRelationScreens(ScreenRegistry& registry)
{
    registry.registerScreen("WhoLookMeViewController_iPhone",
        [](const ScreenRequest&) { return WhoLookMeViewController_iPhone::create(); });
    // A full member in the request wins over a bare id. With only an id, a new UserInfo carries
    // the uid and otherwise default values; with neither, the result is null. The return type is
    // written out because nullptr and the screen pointer would not deduce to one type.
    registry.registerScreen("ComplainViewController",
        [](const ScreenRequest& request) -> std::shared_ptr<kit::ui::ViewController> {
            auto member = request.member;
            if (!member && request.memberId) {
                member = std::make_shared<UserInfo>();
                member->uid = *request.memberId;
            }
            if (!member)
                return nullptr; // A complaint is about a member.
            auto screen = ComplainViewController::create();
            screen->setCurUser(std::move(member));
            // A request without an entrance code counts as 0.
            screen->setCome_from(request.comeFrom.value_or(0));
            return screen;
        });
    registry.registerScreen("ContactsViewController",
        [](const ScreenRequest&) { return ContactsViewController::create(); });
    registry.registerScreen("FocusViewController", [](const ScreenRequest&) { return FocusViewController::create(); });
    registry.registerScreen("FocusActiveViewController",
        [](const ScreenRequest&) { return FocusActiveViewController::create(); });
    registry.registerScreen("ProhibitPersonController",
        [](const ScreenRequest&) { return ProhibitPersonController::create(); });
    registry.registerScreen("OnlineAlterViewController",
        [](const ScreenRequest&) { return OnlineAlterViewController::create(); });
    registry.registerScreen("NotifyUsersListViewController", [](const ScreenRequest&) {
        std::vector<std::shared_ptr<UserInfo>> members;
        // The notices are read when the screen is made, not at registration, so the list reflects
        // that moment. Without a hub the screen opens with no members.
        if (auto hub = ChatHub::sharedInstance())
            members = hub->noticeMembers();
        return NotifyUsersListViewController::create(std::move(members));
    });
    // The host comes in as a weak pointer and is moved on as one, so this factory adds no owner to
    // it.
    ContactsPage::setFactory([](std::weak_ptr<PersonalSwitchHost> host) -> std::shared_ptr<PersonalSwitchController> {
        return std::make_shared<PersonalContactsController>(std::move(host));
    });
}

} // namespace zelmora
