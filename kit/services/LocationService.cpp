/*
 * Keeps the last known fix and a weak list of updating managers, and fans each injected event out
 * to them. An event takes a snapshot of the live managers and posts one task for each, so a
 * manager that starts later is not among its receivers. Managers add and remove themselves as they
 * start and stop.
 */
#include "kit/services/LocationService.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/services/LocationManager.h"

#include <algorithm>

namespace kit::services {

LocationService& LocationService::shared()
{
    static LocationService service;
    return service;
}

void LocationService::reset()
{
    auto& service = shared();
    // The instance is reset in place, so references from shared() stay valid. Managers dropped
    // here keep their own updating flag.
    service.m_enabled = true;
    service.m_lastFix.reset();
    service.m_managers.clear();
}

void LocationService::setInitialFix(Coordinate coordinate, double horizontalAccuracy)
{
    m_lastFix = Location { coordinate, horizontalAccuracy, 0, Clock::current().wall() };
}

void LocationService::injectFix(Location fix)
{
    // Zero stands for "no timestamp given"; the coordinate overload relies on this.
    if (fix.timestamp == 0)
        fix.timestamp = Clock::current().wall();
    // Stored before the tasks run, so LocationManager::location() answers with the new fix ahead
    // of the delegates hearing of it.
    m_lastFix = fix;
    for (auto& manager : liveManagers()) {
        RunLoop::main().post([weak = std::weak_ptr<LocationManager>(manager), fix] {
            if (auto self = weak.lock())
                self->deliverFix(fix);
        });
    }
}

void LocationService::injectFix(Coordinate coordinate, double horizontalAccuracy)
{
    injectFix(Location { coordinate, horizontalAccuracy, 0, 0 });
}

void LocationService::injectFailure(int code, std::string message)
{
    Error error { code, std::move(message) };
    // A failure leaves the last fix and the registrations alone, so later fixes still arrive.
    for (auto& manager : liveManagers()) {
        RunLoop::main().post([weak = std::weak_ptr<LocationManager>(manager), error] {
            if (auto self = weak.lock())
                self->deliverFailure(error);
        });
    }
}

void LocationService::addUpdatingManager(const std::shared_ptr<LocationManager>& manager)
{
    // Removing first keeps one entry per manager; starting twice would otherwise deliver every fix
    // twice.
    removeUpdatingManager(manager.get());
    m_managers.push_back(manager);
}

void LocationService::removeUpdatingManager(const LocationManager* manager)
{
    std::erase_if(m_managers, [manager](const std::weak_ptr<LocationManager>& weak) {
        auto locked = weak.lock();
        // Expired entries go as well. A manager removing itself from its destructor is found this
        // way, as its weak pointer no longer locks.
        return !locked || locked.get() == manager;
    });
}

std::size_t LocationService::updatingManagerCount() const { return liveManagers().size(); }

std::vector<std::shared_ptr<LocationManager>> LocationService::liveManagers() const
{
    std::vector<std::shared_ptr<LocationManager>> live;
    for (const auto& weak : m_managers) {
        if (auto manager = weak.lock())
            live.push_back(std::move(manager));
    }
    return live;
}

} // namespace kit::services
