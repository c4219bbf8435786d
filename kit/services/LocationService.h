#pragma once

// The device's position source behind every LocationManager: whether location services are on,
// the last known fix, and the managers currently asking for updates. The program sets the first
// fix from its --location LAT,LNG option; tests inject fixes and failures. Each injected event
// reaches the updating managers on the main run loop, never inside the call. Main thread only.

#include "kit/foundation/Result.h"
#include "kit/services/Location.h"

#include <memory>
#include <optional>
#include <vector>

namespace kit::services {

class LocationManager;

class LocationService {
public:
    static LocationService& shared();
    // Services on, no fix, no managers (tests).
    static void reset();

    void setServicesEnabled(bool enabled) { m_enabled = enabled; }
    bool servicesEnabled() const { return m_enabled; }

    // The fix the device starts with (from --location); reported to managers as they start.
    void setInitialFix(Coordinate coordinate, double horizontalAccuracy = 65);
    std::optional<Location> lastFix() const { return m_lastFix; }

    // A new fix for every updating manager; without a timestamp it takes the clock's wall time.
    void injectFix(Location fix);
    void injectFix(Coordinate coordinate, double horizontalAccuracy = 65);
    void injectFailure(int code, std::string message = "location unavailable");

    void addUpdatingManager(const std::shared_ptr<LocationManager>& manager);
    void removeUpdatingManager(const LocationManager* manager);
    std::size_t updatingManagerCount() const;

private:
    LocationService() = default;
    std::vector<std::shared_ptr<LocationManager>> liveManagers() const;

    bool m_enabled = true;
    std::optional<Location> m_lastFix;
    std::vector<std::weak_ptr<LocationManager>> m_managers;
};

} // namespace kit::services
