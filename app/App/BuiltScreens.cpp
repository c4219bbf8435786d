#include "App/BuiltScreens.h"

#include "Account/RegisterCompletion.h"
#include "Account/SignInScreens.h"
#include "App/AlertPadViewController.h"
#include "App/HelpViewController.h"
#include "Chat/ChatScreens.h"
#include "Fate/FateScreens.h"
#include "Gift/GiftScreens.h"
#include "Handoff/ScreenRegistry.h"
#include "Mail/MailScreens.h"
#include "More/MoreScreens.h"
#include "Profile/ProfileManagerDetailViewController.h"
#include "Profile/ProfileScreens.h"
#include "Promotion/AdScreens.h"
#include "Promotion/ShareScreens.h"
#include "Purchase/PurchaseScreens.h"
#include "Relations/RelationScreens.h"
#include "Search/SearchScreens.h"
#include "Square/SquareScreens.h"

namespace zelmora {

// The one place that includes the features: each adds the call that registers its screens (and
// provides its hand-off services) here as it is built. Everything else reaches a feature's screens
// through the registry.
void registerBuiltScreens(ScreenRegistry& registry)
{
    registerChatScreens(registry);
    registerSignInScreens(registry);
    registerMoreScreens(registry);
    registerFateScreens(registry);
    registerSearchScreens(registry);
    registerProfileScreens(registry);
    // A registration ends in the match-condition editor, which finishes the new member's sign-in.
    RegisterCompletion::setMatchConditionEditorFactory(
        [](const RegisterCompletion::MatchConditionEditorRequest& request) {
            auto editor = ProfileManagerDetailViewController::init();
            editor->setTitle(request.title);
            editor->setProfilesArray(request.profilesArray);
            editor->setIsMatch(request.isMatch);
            editor->setIsFromRegister(request.isFromRegister);
            return editor;
        });
    registerPurchaseScreens(registry);
    registerGiftScreens(registry);
    registerAdScreens(registry);
    registerShareScreens(registry);
    registerRelationScreens(registry);
    registerMailScreens(registry);
    registerSquareScreens(registry);
    // The frame's own pages that the delegate shows at start; listed so the console can open them.
    registry.registerScreen("HelpViewController", [](const ScreenRequest&) { return HelpViewController::create(); });
    registry.registerScreen("AlertPadViewController", [](const ScreenRequest&) { return AlertPadViewController::create(); });
}

} // namespace zelmora
