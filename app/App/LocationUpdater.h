#pragma once

// The device's last position for the whole application. Each start asks the location service for
// one fix: the first usable one is stored in the device record and in the user defaults
// ("Longitude", "Latitude", "Locationed", so it survives restarts), the updates stop, and the fix is
// named by reverse geocoding; the names go to the owner, which turns them into location codes and
// uploads them. A start while an update still runs does nothing.

#include "kit/foundation/Object.h"
#include "kit/services/Geocoder.h"
#include "kit/services/LocationManager.h"

#include <functional>
#include <memory>
#include <string>

namespace zelmora {

class LocationUpdater final : public kit::Object, public kit::services::LocationManagerDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    // The place's name (its locality, else its state) and its sub-locality's name.
    using PlaceNamesHandler = std::function<void(const std::string& location, const std::string& subLocation)>;

    static std::shared_ptr<LocationUpdater> create(PlaceNamesHandler onPlaceNames);
    LocationUpdater(Private, PlaceNamesHandler onPlaceNames);
    ~LocationUpdater() override;

    // The stored fix back into the device record, at start-up.
    void getLocation();
    void startLocationManager();
    void stopLocationManager();

    void locationManagerDidUpdateToLocation(kit::services::LocationManager& manager,
        const kit::services::Location& newLocation, const std::optional<kit::services::Location>& oldLocation) override;
    void locationManagerDidFailWithError(kit::services::LocationManager&, const kit::Error&) override { }

    struct PlaceNames {
        std::string location;
        std::string subLocation;
    };
    // The locality, or the address dictionary's "State" when that is empty, and the sub-locality.
    static PlaceNames placeNames(const kit::services::Placemark& placemark);

private:
    static void storeFix(const kit::services::Location& fix);
    void reverseGeocode(const kit::services::Location& fix);
    void didFindPlacemarks(const std::vector<kit::services::Placemark>& placemarks);

    PlaceNamesHandler m_onPlaceNames;
    std::shared_ptr<kit::services::LocationManager> m_locationManager;
    std::shared_ptr<kit::services::Geocoder> m_igeocoder;
};

} // namespace zelmora
