#include "Fate/FateScreens.h"

#include "Fate/CupidArrowViewController.h"
#include "Fate/FateViewController.h"
#include "Fate/FindFateController.h"
#include "Fate/MatchViewController2.h"
#include "Fate/SetFateViewController.h"
#include "Fate/SetMatchViewController.h"
#include "Handoff/ScreenRegistry.h"

namespace zelmora {

void registerFateScreens(ScreenRegistry& registry)
{
    registry.registerScreen("SetMatchViewController", [](const ScreenRequest&) { return SetMatchViewController::create(); });
    registry.registerScreen("MatchViewController2",
        [](const ScreenRequest&) { return MatchViewController2::create(); });
    registry.registerScreen("FindFateController", [](const ScreenRequest&) { return FindFateController::create(); });
    registry.registerScreen("SetFateViewController",
        [](const ScreenRequest&) { return SetFateViewController::create(); });
    registry.registerScreen("CupidArrowViewController",
        [](const ScreenRequest&) { return CupidArrowViewController::create(); });
    FateSender::setFactory([](FateSender::Settings settings) { return FateViewController::create(std::move(settings)); });
}

} // namespace zelmora
