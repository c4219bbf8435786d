/*
 * Fills the device record's coordinates, either from the values kept in the user defaults or from
 * a fix the location service delivers. The manager's delegate doubles as the mark of a running
 * update: starting sets it, stopping clears it, and a start that finds it set returns. A delivered
 * fix is stored, sent to the geocoder, and then ends the update, while the place names arrive
 * later through a callback and go to the handler.
 */
#include "App/LocationUpdater.h"

#include "Common/ShareData.h"
#include "Extends/NSDictionary+Additions.h"

#include "kit/foundation/Log.h"
#include "kit/foundation/UserDefaults.h"

namespace zelmora {

using kit::services::Location;
using kit::services::LocationManager;

std::shared_ptr<LocationUpdater> LocationUpdater::create(PlaceNamesHandler onPlaceNames)
{
    return std::make_shared<LocationUpdater>(Private {}, std::move(onPlaceNames));
}

LocationUpdater::LocationUpdater(Private, PlaceNamesHandler onPlaceNames)
    : m_onPlaceNames(std::move(onPlaceNames))
{
}

LocationUpdater::~LocationUpdater()
{
    if (m_locationManager) {
        m_locationManager->stopUpdatingLocation();
        m_locationManager->setDelegate({});
    }
    if (m_igeocoder)
        m_igeocoder->cancelGeocode();
}

void LocationUpdater::getLocation()
{
    auto& defaults = kit::UserDefaults::standard();
    // Without the saved flag the device record stays as it is, so default coordinates are not
    // taken for a stored position.
    if (!defaults.boolForKey("Locationed"))
        return;
    DeviceInfo& device = *ShareData::sharedInstance().deviceInfo();
    device.longitude = defaults.doubleForKey("Longitude");
    device.latitude = defaults.doubleForKey("Latitude");
    device.locationed = true;
}

void LocationUpdater::startLocationManager()
{
    if (!LocationManager::locationServicesEnabled())
        return;
    // A stopped manager is kept but has no delegate, so it passes this test and is set up and
    // started again.
    if (m_locationManager && m_locationManager->delegate())
        return;
    if (!m_locationManager)
        m_locationManager = LocationManager::create();
    // The manager gets only a weak reference, and gets it before the updates start, so the first
    // fix already finds its receiver.
    m_locationManager->setDelegate(std::weak_ptr<kit::services::LocationManagerDelegate>(sharedSelf<LocationUpdater>()));
    m_locationManager->setDesiredAccuracy(LocationManager::ACCURACY_HUNDRED_METERS);
    m_locationManager->setDistanceFilter(100);
    m_locationManager->startUpdatingLocation();
    // A position the manager already holds is stored at once, but it is not geocoded and does not
    // end the update; names come only from a delivered fix.
    if (auto known = m_locationManager->location())
        storeFix(*known);
}

void LocationUpdater::stopLocationManager()
{
    if (!m_locationManager)
        return;
    m_locationManager->stopUpdatingLocation();
    m_locationManager->setDelegate({});
}

void LocationUpdater::locationManagerDidUpdateToLocation(LocationManager&, const Location& newLocation,
    const std::optional<Location>&)
{
    // A negative accuracy marks the coordinates as invalid. Returning before the stop below leaves
    // the updates running, so a later fix can still be used.
    if (newLocation.horizontalAccuracy < 0)
        return;
    storeFix(newLocation);
    reverseGeocode(newLocation);
    stopLocationManager();
}

void LocationUpdater::storeFix(const Location& fix)
{
    DeviceInfo& device = *ShareData::sharedInstance().deviceInfo();
    device.longitude = fix.coordinate.longitude;
    device.latitude = fix.coordinate.latitude;
    device.locationed = true;
    auto& defaults = kit::UserDefaults::standard();
    defaults.setDouble("Longitude", fix.coordinate.longitude);
    defaults.setDouble("Latitude", fix.coordinate.latitude);
    defaults.setBool("Locationed", true);
    if (!defaults.synchronize())
        kit::log::warning("location: the fix could not be kept in the user defaults");
}

void LocationUpdater::reverseGeocode(const Location& fix)
{
    // A geocoder per fix: the answer for an older fix, still on its way, is dropped with its geocoder.
    m_igeocoder = kit::services::Geocoder::create();
    m_igeocoder->reverseGeocodeLocation(fix,
        [weak = weakSelf<LocationUpdater>()](const std::vector<kit::services::Placemark>& placemarks,
            const std::optional<kit::Error>&) {
            // The answer may come after the updater is gone, hence the weak reference. The error
            // is not looked at: an empty placemark list simply ends without a call to the handler.
            if (auto self = weak.lock())
                self->didFindPlacemarks(placemarks);
        });
}

void LocationUpdater::didFindPlacemarks(const std::vector<kit::services::Placemark>& placemarks)
{
    if (placemarks.empty() || !m_onPlaceNames)
        return;
    auto names = placeNames(placemarks.front());
    m_onPlaceNames(names.location, names.subLocation);
}

LocationUpdater::PlaceNames LocationUpdater::placeNames(const kit::services::Placemark& placemark)
{
    std::string location = placemark.locality;
    if (location.empty())
        location = getStringValueForKey(placemark.addressDictionary, "State", "");
    return { std::move(location), placemark.subLocality };
}

} // namespace zelmora
