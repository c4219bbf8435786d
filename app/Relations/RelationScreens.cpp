#include "Relations/RelationScreens.h"

#include "Handoff/ChatHub.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/UserInfo.h"
#include "Relations/FocusActiveViewController.h"
#include "Relations/FocusViewController.h"
#include "Relations/NotifyUsersListViewController.h"
#include "Relations/OnlineAlterViewController.h"
#include "Relations/ProhibitPersonController.h"
#include "Relations/WhoLookMeViewController_iPhone.h"

namespace zelmora {

void registerRelationScreens(ScreenRegistry& registry)
{
    registry.registerScreen("WhoLookMeViewController_iPhone",
        [](const ScreenRequest&) { return WhoLookMeViewController_iPhone::create(); });
    registry.registerScreen("FocusViewController", [](const ScreenRequest&) { return FocusViewController::create(); });
    registry.registerScreen("FocusActiveViewController",
        [](const ScreenRequest&) { return FocusActiveViewController::create(); });
    registry.registerScreen("ProhibitPersonController",
        [](const ScreenRequest&) { return ProhibitPersonController::create(); });
    registry.registerScreen("OnlineAlterViewController",
        [](const ScreenRequest&) { return OnlineAlterViewController::create(); });
    registry.registerScreen("NotifyUsersListViewController", [](const ScreenRequest&) {
        std::vector<std::shared_ptr<UserInfo>> members;
        if (auto hub = ChatHub::sharedInstance())
            members = hub->noticeMembers();
        return NotifyUsersListViewController::create(std::move(members));
    });
}

} // namespace zelmora
