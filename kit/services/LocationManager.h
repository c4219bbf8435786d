#pragma once

// The platform's location manager. A manager asks the device's position source (LocationService)
// for updates between startUpdatingLocation() and stopUpdatingLocation(), and reports each fix, or
// a failure, to its delegate on the main run loop. Nothing leaves this machine: fixes come from
// the program's --location option or from tests.

#include "kit/foundation/Object.h"
#include "kit/foundation/Result.h"
#include "kit/services/Location.h"

#include <memory>
#include <optional>

namespace kit::services {

// Error codes of the platform's location domain.
namespace LocationError {
constexpr int LocationUnknown = 0;
constexpr int Denied = 1;
constexpr int Network = 2;
constexpr int GeocodeFoundNoResult = 8;
constexpr int GeocodeCanceled = 10;
} // namespace LocationError

class LocationManager;

class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    // `oldLocation` is the fix reported before this one, if any.
    virtual void locationManagerDidUpdateToLocation(LocationManager&, const Location& newLocation,
        const std::optional<Location>& oldLocation)
        = 0;
    virtual void locationManagerDidFailWithError(LocationManager&, const Error&) { }
};

class LocationManager final : public Object {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double DISTANCE_FILTER_NONE = -1;
    static constexpr double ACCURACY_BEST = -1;
    static constexpr double ACCURACY_HUNDRED_METERS = 100;

    static std::shared_ptr<LocationManager> create();
    explicit LocationManager(Private) { }
    ~LocationManager() override;

    static bool locationServicesEnabled();

    void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<LocationManagerDelegate> delegate() const { return m_delegate.lock(); }
    void setDesiredAccuracy(double metres) { m_desiredAccuracy = metres; }
    double desiredAccuracy() const { return m_desiredAccuracy; }
    // Fixes closer than this to the last one reported are not reported.
    void setDistanceFilter(double metres) { m_distanceFilter = metres; }
    double distanceFilter() const { return m_distanceFilter; }

    // With location services off, the delegate hears of a Denied failure instead. The device's
    // last known fix, if any, is reported soon after the start.
    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdatingLocation() const { return m_updating; }
    // The most recent fix the device knows, as the platform keeps it for every manager.
    std::optional<Location> location() const;

    // From LocationService, on the main run loop.
    void deliverFix(const Location& fix);
    void deliverFailure(const Error& error);

private:
    std::weak_ptr<LocationManagerDelegate> m_delegate;
    double m_desiredAccuracy = ACCURACY_BEST;
    double m_distanceFilter = DISTANCE_FILTER_NONE;
    bool m_updating = false;
    std::optional<Location> m_lastReported;
};

} // namespace kit::services
