#include "Search/SearchScreens.h"

#include "Handoff/ScreenRegistry.h"
#include "Search/PropertyPickerViewController.h"

namespace zelmora {

void registerSearchScreens(ScreenRegistry& registry)
{
    registry.registerScreen("PropertyPickerViewController",
        [](const ScreenRequest&) { return PropertyPickerViewController::create(); });
}

} // namespace zelmora
