#include "Search/SearchScreens.h"

#include "Handoff/ScreenRegistry.h"
#include "Search/CharmCountryListViewController.h"
#include "Search/NearViewController.h"
#include "Search/PropertyPickerViewController.h"
#include "Search/SchoolSelectViewController.h"
#include "Search/SearchBothViewController.h"
#include "Search/SearchResultViewController.h"
#include "Search/SearchTableViewController.h"
#include "Search/SearchsConfigViewController.h"

namespace zelmora {

void registerSearchScreens(ScreenRegistry& registry)
{
    registry.registerScreen("PropertyPickerViewController",
        [](const ScreenRequest&) { return PropertyPickerViewController::create(); });
    registry.registerScreen("SchoolSelectViewController",
        [](const ScreenRequest&) { return SchoolSelectViewController::create(); });
    registry.registerScreen("CharmCountryListViewController",
        [](const ScreenRequest&) { return CharmCountryListViewController::create(); });
    registry.registerScreen("SearchTableViewController",
        [](const ScreenRequest&) { return SearchTableViewController::create(); });
    registry.registerScreen("SearchResultViewController",
        [](const ScreenRequest&) { return SearchResultViewController::create(); });
    registry.registerScreen("SearchBothViewController",
        [](const ScreenRequest&) { return SearchBothViewController::create(); });
    registry.registerScreen("SearchsConfigViewController",
        [](const ScreenRequest&) { return SearchsConfigViewController::create(); });
    registry.registerScreen("NearViewController", [](const ScreenRequest&) { return NearViewController::create(); });
}

} // namespace zelmora
