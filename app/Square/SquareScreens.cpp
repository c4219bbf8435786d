#include "Square/SquareScreens.h"

#include "Handoff/ScreenRegistry.h"
#include "Square/SquareShakeViewController.h"

namespace zelmora {

void registerSquareScreens(ScreenRegistry& registry)
{
    registry.registerScreen("SquareShakeViewController",
        [](const ScreenRequest&) { return SquareShakeViewController::create(); });
}

} // namespace zelmora
