/*
 * Fills the screen registry with one factory per screen name, so that other code can open these
 * screens by name without including their headers. Each factory calls its screen's create() when a
 * request comes in; the charm screen alone takes settings from the request, the others ignore it.
 * The last statement is separate from the registry: it gives FateSender the factory for greeting
 * senders. The function has to run before the first lookup by name.
 */
#include "Fate/FateScreens.h"

#include "Fate/AppearanceViewController.h"
#include "Fate/CharmViewController.h"
#include "Fate/ConstellationViewController.h"
#include "Fate/CoupleViewController.h"
#include "Fate/CupidArrowViewController.h"
#include "Fate/FateViewController.h"
#include "Fate/FindFateController.h"
#include "Fate/FindFateSearchController.h"
#include "Fate/ImpressViewController.h"
#include "Fate/IntimateViewController.h"
#include "Fate/MatchViewController2.h"
#include "Fate/QLoveViewController.h"
#include "Fate/RecommendViewController.h"
#include "Fate/SetFateViewController.h"
#include "Fate/SetMatchViewController.h"
#include "Fate/StarFaceViewController.h"
#include "Fate/StarListViewController.h"
#include "Fate/WeekFindController.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/UserInfo.h"

namespace zelmora {

void registerFateScreens(ScreenRegistry& registry)
{
    registry.registerScreen("SetMatchViewController", [](const ScreenRequest&) { return SetMatchViewController::create(); });
    registry.registerScreen("MatchViewController2",
        [](const ScreenRequest&) { return MatchViewController2::create(); });
    // The names are a contract with whoever builds a ScreenRequest: a name changed on one side
    // only is no longer found.
    registry.registerScreen("FindFateController", [](const ScreenRequest&) { return FindFateController::create(); });
    registry.registerScreen("SetFateViewController",
        [](const ScreenRequest&) { return SetFateViewController::create(); });
    registry.registerScreen("CupidArrowViewController",
        [](const ScreenRequest&) { return CupidArrowViewController::create(); });
    registry.registerScreen("CharmViewController", [](const ScreenRequest& request) {
        auto screen = CharmViewController::create();
        // A request that names no sort type opens the screen with type 0.
        screen->setSortType(request.sortType.value_or(0));
        auto member = request.member;
        // A full member object wins over a bare id. With only an id, say 42, a new UserInfo is
        // made that carries uid 42 and otherwise its defaults; with neither, setCharmUserInfo()
        // receives null.
        if (!member && request.memberId) {
            member = std::make_shared<UserInfo>();
            member->uid = *request.memberId;
        }
        screen->setCharmUserInfo(member);
        return screen;
    });
    registry.registerScreen("RecommendViewController",
        [](const ScreenRequest&) { return RecommendViewController::create(); });
    registry.registerScreen("ConstellationViewController",
        [](const ScreenRequest&) { return ConstellationViewController::create(); });
    registry.registerScreen("StarListViewController",
        [](const ScreenRequest&) { return StarListViewController::create(); });
    registry.registerScreen("StarFaceViewController",
        [](const ScreenRequest&) { return StarFaceViewController::create(); });
    // FindFateController asks for this name with hasScreen() before it hides the navigation bar,
    // and pushes the week screen below by its name as well.
    registry.registerScreen("FindFateSearchController",
        [](const ScreenRequest&) { return FindFateSearchController::create(); });
    registry.registerScreen("WeekFindController", [](const ScreenRequest&) { return WeekFindController::create(); });
    registry.registerScreen("AppearanceViewController",
        [](const ScreenRequest&) { return AppearanceViewController::create(); });
    registry.registerScreen("CoupleViewController",
        [](const ScreenRequest&) { return CoupleViewController::create(); });
    registry.registerScreen("QLoveViewController", [](const ScreenRequest&) { return QLoveViewController::create(); });
    registry.registerScreen("ImpressViewController",
        [](const ScreenRequest&) { return ImpressViewController::create(); });
    registry.registerScreen("IntimateViewController",
        [](const ScreenRequest&) { return IntimateViewController::create(); });
    // The settings arrive by value and are moved on, so the sender owns its own copy. Base screens
    // start greetings through FateSender and need not know the class behind it.
    FateSender::setFactory([](FateSender::Settings settings) { return FateViewController::create(std::move(settings)); });
}

} // namespace zelmora
