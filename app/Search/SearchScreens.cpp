/*
 * Fills a screen registry with factories for the search screens, so that other code can open them
 * by name instead of by class. The factories run later, when a screen is asked for, and each calls
 * the create() of its class. Only the last one reads its request: it takes a member, or just a
 * member's id, and sets up a map around it. The others leave their screen for the caller to
 * configure.
 */
#include "Search/SearchScreens.h"

#include "Handoff/ScreenRegistry.h"
#include "Modal/UserInfo.h"
#include "Search/CenterMapViewController.h"
#include "Search/CharmCountryListViewController.h"
#include "Search/ImpressSearchViewController.h"
#include "Search/MapViewController.h"
#include "Search/NearViewController.h"
#include "Search/PropertyPickerViewController.h"
#include "Search/SchoolSelectViewController.h"
#include "Search/SearchBothViewController.h"
#include "Search/SearchResultViewController.h"
#include "Search/SearchTableViewController.h"
#include "Search/SearchsConfigViewController.h"
#include "Search/TodayFastMatchViewController.h"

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
    registry.registerScreen("ImpressSearchViewController",
        [](const ScreenRequest&) { return ImpressSearchViewController::create(); });
    // SearchTableViewController asks for this name and the next one in openResultScreen() and
    // casts what it gets to SearchResultScreen. A class that does not implement that interface
    // would be dropped there without being pushed.
    registry.registerScreen("SearchResultViewController",
        [](const ScreenRequest&) { return SearchResultViewController::create(); });
    registry.registerScreen("SearchBothViewController",
        [](const ScreenRequest&) { return SearchBothViewController::create(); });
    registry.registerScreen("SearchsConfigViewController",
        [](const ScreenRequest&) { return SearchsConfigViewController::create(); });
    registry.registerScreen("NearViewController", [](const ScreenRequest&) { return NearViewController::create(); });
    registry.registerScreen("TodayFastMatchViewController",
        [](const ScreenRequest&) { return TodayFastMatchViewController::create(); });
    registry.registerScreen("MapViewController", [](const ScreenRequest&) { return MapViewController::create(); });
    // Opened from a member's row, centred on that member's position.
    registry.registerScreen("CenterMapViewController", [](const ScreenRequest& request) {
        auto map = CenterMapViewController::create();
        auto member = request.member;
        // A full member in the request wins over a bare id. With an id alone the map gets a new
        // UserInfo in which only the uid is filled in, so its position is whatever UserInfo starts
        // with.
        if (!member && request.memberId) {
            member = std::make_shared<UserInfo>();
            member->uid = *request.memberId;
        }
        // With neither a member nor an id the map is returned without a member or a centre from
        // here.
        if (member) {
            map->setCurrentUser(member);
            map->setCenterLocation({ member->currentCoordinate2D.latitude, member->currentCoordinate2D.longitude });
        }
        return map;
    });
}

} // namespace zelmora
