#include "Square/SquareScreens.h"

#include "Handoff/ScreenRegistry.h"
#include "Square/BroadcastViewController.h"
#include "Square/SquareFreeViewController.h"
#include "Square/SquareShakeViewController.h"
#include "Square/SquareViewController.h"

namespace zelmora {

void registerSquareScreens(ScreenRegistry& registry)
{
    registry.registerScreen("SquareShakeViewController",
        [](const ScreenRequest&) { return SquareShakeViewController::create(); });
    registry.registerScreen("SquareFreeViewController",
        [](const ScreenRequest&) { return SquareFreeViewController::create(); });
    registry.registerScreen("SquareViewController",
        [](const ScreenRequest&) { return SquareViewController::create(); });
    registry.registerScreen("BroadcastViewController",
        [](const ScreenRequest&) { return BroadcastViewController::create(); });
}

} // namespace zelmora
