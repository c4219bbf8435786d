/*
 * Connects one delegate to the shared LocationService. Starting registers the manager there, and
 * fixes or failures come back through the run loop into the two deliver methods. The updating flag
 * decides whether a fix still counts on arrival, while failures are passed on regardless of it.
 */
#include "kit/services/LocationManager.h"

#include "kit/foundation/RunLoop.h"
#include "kit/services/LocationService.h"

namespace kit::services {

std::shared_ptr<LocationManager> LocationManager::create() { return std::make_shared<LocationManager>(Private {}); }

LocationManager::~LocationManager()
{
    if (m_updating)
        LocationService::shared().removeUpdatingManager(this);
}

bool LocationManager::locationServicesEnabled() { return LocationService::shared().servicesEnabled(); }

void LocationManager::startUpdatingLocation()
{
    auto& service = LocationService::shared();
    // Posted tasks hold the manager weakly, so a pending delivery neither keeps it alive nor
    // touches it once it is gone.
    auto weak = weakSelf<LocationManager>();
    if (!service.servicesEnabled()) {
        RunLoop::main().post([weak] {
            if (auto self = weak.lock())
                self->deliverFailure({ LocationError::Denied, "location services are off" });
        });
        return;
    }
    m_updating = true;
    service.addUpdatingManager(sharedSelf<LocationManager>());
    // The known fix is posted too, so the delegate is never called from inside
    // startUpdatingLocation().
    if (auto fix = service.lastFix()) {
        RunLoop::main().post([weak, fix = *fix] {
            if (auto self = weak.lock())
                self->deliverFix(fix);
        });
    }
}

void LocationManager::stopUpdatingLocation()
{
    if (!m_updating)
        return;
    m_updating = false;
    LocationService::shared().removeUpdatingManager(this);
}

std::optional<Location> LocationManager::location() const { return LocationService::shared().lastFix(); }

void LocationManager::deliverFix(const Location& fix)
{
    if (!m_updating)
        return; // Stopped after the fix was posted.
    // Distance is measured from the last reported fix, not the last received one. With a filter of
    // 100, moving 60 metres is dropped, but 60 more in the same direction is reported, as the
    // total is 120.
    if (m_lastReported && m_distanceFilter > 0 && fix.distanceFrom(*m_lastReported) < m_distanceFilter)
        return;
    // Copied before the overwrite, since the delegate receives both fixes.
    auto previous = m_lastReported;
    m_lastReported = fix;
    auto keepAlive = sharedSelf<LocationManager>(); // The delegate may drop this manager.
    if (auto delegate = m_delegate.lock())
        delegate->locationManagerDidUpdateToLocation(*this, fix, previous);
}

void LocationManager::deliverFailure(const Error& error)
{
    auto keepAlive = sharedSelf<LocationManager>();
    if (auto delegate = m_delegate.lock())
        delegate->locationManagerDidFailWithError(*this, error);
}

} // namespace kit::services
