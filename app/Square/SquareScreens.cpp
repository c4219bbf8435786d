/*
 * Ties the names of seven screens to factories, so that other code can open a screen by its name
 * without including its class. Registering creates no screen; each factory makes a new one when
 * called and ignores the request it is given.
 */
#include "Square/SquareScreens.h"

#include "Handoff/ScreenRegistry.h"
#include "Square/BroadcastViewController.h"
#include "Square/MeetListViewController.h"
#include "Square/MeetViewController.h"
#include "Square/SquareFreeViewController.h"
#include "Square/SquareShakeViewController.h"
#include "Square/SquareViewController.h"
#include "Square/TogetherSearchViewController.h"

namespace zelmora {

// The names are plain strings that callers must match exactly. SquareViewController's row table
// asks for "MeetViewController" and "SquareShakeViewController", so renaming either here means
// changing it there too.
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
    registry.registerScreen("MeetViewController", [](const ScreenRequest&) { return MeetViewController::create(); });
    registry.registerScreen("MeetListViewController",
        [](const ScreenRequest&) { return MeetListViewController::create(); });
    registry.registerScreen("TogetherSearchViewController",
        [](const ScreenRequest&) { return TogetherSearchViewController::create(); });
}

} // namespace zelmora
