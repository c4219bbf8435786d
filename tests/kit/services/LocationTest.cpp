/*
 * Drives the location manager, the geocoder and the coordinate parser without real positioning:
 * tests inject fixes and failures into the shared LocationService and then run the main run loop.
 * Managers pass these on to their delegates from the loop, not from inside the injecting call, so
 * results may be read only after runUntilIdle(). Geocoding answers the same way, and one geocoder
 * handles one request at a time. The fixture resets the shared service and the simulated geocoding
 * failure between tests.
 */
#include "kit/foundation/UserDefaults.h"
#include "kit/services/Geocoder.h"
#include "kit/services/LocationManager.h"
#include "kit/services/LocationService.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

using kit::services::Coordinate;
using kit::services::Geocoder;
using kit::services::Location;
using kit::services::LocationManager;
using kit::services::LocationService;
using kit::services::Placemark;
namespace LocationError = kit::services::LocationError;

namespace {

// A client shaped like the application's background assistant: one fix per start, geocoded into
// a place name (the locality, else the state) and a district.
class FixClient final : public kit::services::LocationManagerDelegate, public kit::Object {
public:
    // The last usable fix, empty until one arrives.
    std::optional<Location> fix;
    std::string place;
    std::string district;
    std::vector<int> failures;
    int geocodeAnswers = 0;

    void start()
    {
        // With services off nothing is started, so no failure is recorded either. The test for the
        // denied case therefore starts a manager directly.
        if (!LocationManager::locationServicesEnabled())
            return;
        if (!m_manager)
            m_manager = LocationManager::create();
        // shared_from_this() needs a client already owned by a shared_ptr, so tests create it with
        // make_shared. The cast leads from the base type back to the client.
        m_manager->setDelegate(std::static_pointer_cast<FixClient>(shared_from_this()));
        m_manager->setDesiredAccuracy(LocationManager::ACCURACY_HUNDRED_METERS);
        m_manager->setDistanceFilter(100);
        m_manager->startUpdatingLocation();
    }

    void locationManagerDidUpdateToLocation(LocationManager& manager, const Location& newLocation,
        const std::optional<Location>&) override
    {
        // Negative accuracy marks a fix as unusable. Returning before stopUpdatingLocation()
        // leaves the manager running, so a later good fix still gets through.
        if (newLocation.horizontalAccuracy < 0)
            return;
        fix = newLocation;
        // Kept in a member because a geocoder that is destroyed never answers its pending request;
        // a local one would be gone when this method returns.
        m_geocoder = Geocoder::create();
        // Capturing plain this relies on the client owning the geocoder: when the client goes, the
        // geocoder goes with it and the handler is not called.
        m_geocoder->reverseGeocodeLocation(newLocation, [this](const std::vector<Placemark>& placemarks, const auto&) {
            ++geocodeAnswers;
            // A failed lookup leaves the earlier place and district as they were.
            if (placemarks.empty())
                return;
            const auto& first = placemarks.front();
            place = !first.locality.empty() ? first.locality : first.addressDictionary.value("State", "");
            district = first.subLocality;
        });
        // Ends updates after the first usable fix. The geocoding request is separate and carries
        // on.
        manager.stopUpdatingLocation();
    }

    void locationManagerDidFailWithError(LocationManager&, const kit::Error& error) override { failures.push_back(error.code); }

private:
    std::shared_ptr<LocationManager> m_manager;
    std::shared_ptr<Geocoder> m_geocoder;
};

class LocationServices : public ::testing::Test {
protected:
    // The service is shared by the whole process, so it is cleared before a test as well as after
    // it.
    void SetUp() override { LocationService::reset(); }
    void TearDown() override
    {
        LocationService::reset();
        // The simulated failure is static; left set, it would make lookups in later tests fail.
        Geocoder::setSimulatedFailure(std::nullopt);
    }
    kit::testing::PlatformReset m_platform;
};

// A point the geocoder places in the Tianhe district of Guangzhou.
const Coordinate TIANHE { 23.1250, 113.3600 };

} // namespace

TEST_F(LocationServices, aFixIsGeocodedIntoAPlaceOnTheRunLoop)
{
    auto client = std::make_shared<FixClient>();
    client->start();
    kit::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(client->fix); // No fix known yet.

    LocationService::shared().injectFix({ 23.0, 113.0 }, -1); // Unusable: ignored, updates go on.
    LocationService::shared().injectFix(TIANHE, 30);
    EXPECT_FALSE(client->fix); // Delivered on the run loop, not inside the call.
    kit::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(client->fix);
    EXPECT_EQ(client->fix->coordinate, TIANHE);
    EXPECT_EQ(client->place, "Guangzhou");
    EXPECT_EQ(client->district, "Tianhe");
    EXPECT_EQ(LocationService::shared().updatingManagerCount(), 0u); // One fix per start.

    LocationService::shared().injectFix({ 39.92, 116.44 }, 30);
    kit::RunLoop::main().runUntilIdle();
    EXPECT_EQ(client->fix->coordinate, TIANHE); // Stopped: nothing more arrives.
}

TEST_F(LocationServices, theProgramsInitialFixArrivesWhenUpdatesStart)
{
    auto coordinate = kit::services::parseCoordinate("39.93,116.41");
    ASSERT_TRUE(coordinate);
    // Set before any manager starts: updates then deliver this fix by themselves, with no
    // injectFix() call.
    LocationService::shared().setInitialFix(*coordinate);
    // The first language in the list decides the language of the place names, so this lookup
    // answers in Chinese. It has to be set before the geocoding runs.
    kit::UserDefaults::standard().setObject("AppleLanguages", kit::Value::array({ "zh-Hans", "en" }));
    auto client = std::make_shared<FixClient>();
    client->start();
    kit::RunLoop::main().runUntilIdle();
    EXPECT_EQ(client->place, "北京市");
    EXPECT_EQ(client->district, "东城区");
}

TEST_F(LocationServices, servicesOffAndInjectedFailuresReachTheDelegate)
{
    auto client = std::make_shared<FixClient>();
    auto manager = LocationManager::create();
    manager->setDelegate(client);
    LocationService::shared().setServicesEnabled(false);
    manager->startUpdatingLocation();
    kit::RunLoop::main().runUntilIdle();
    EXPECT_EQ(client->failures, std::vector<int> { LocationError::Denied });
    // A denied start does not leave the manager updating, so it has to be started again once
    // services are back on.
    EXPECT_FALSE(manager->isUpdatingLocation());

    LocationService::shared().setServicesEnabled(true);
    manager->startUpdatingLocation();
    LocationService::shared().injectFailure(LocationError::LocationUnknown);
    kit::RunLoop::main().runUntilIdle();
    // The list grows across both halves of the test, so the first code is still in front.
    EXPECT_EQ(client->failures, (std::vector<int> { LocationError::Denied, LocationError::LocationUnknown }));
}

TEST_F(LocationServices, theDistanceFilterDropsFixesCloseToTheLastOne)
{
    // Stores each update with the earlier location it came with, to show which fix the manager
    // took as the last one.
    struct Recorder final : kit::services::LocationManagerDelegate {
        std::vector<std::pair<Coordinate, std::optional<Coordinate>>> updates;
        void locationManagerDidUpdateToLocation(LocationManager&, const Location& now, const std::optional<Location>& before) override
        {
            updates.push_back({ now.coordinate, before ? std::optional(before->coordinate) : std::nullopt });
        }
    };
    auto recorder = std::make_shared<Recorder>();
    auto manager = LocationManager::create();
    manager->setDelegate(recorder);
    manager->setDistanceFilter(100);
    manager->startUpdatingLocation();
    const Coordinate a { 30.0, 120.0 }, nearA { 30.0005, 120.0 } /* about 56 m */, b { 30.002, 120.0 } /* about 222 m */;
    // All three fixes are injected before the loop runs, so they wait in order and the filter
    // judges them one after another.
    for (auto c : { a, nearA, b })
        LocationService::shared().injectFix(c);
    kit::RunLoop::main().runUntilIdle();
    using Update = std::pair<Coordinate, std::optional<Coordinate>>;
    // The fix 56 m away is dropped and also does not become the last location: b arrives with a
    // before it, 222 m away and so past the 100 m filter.
    EXPECT_EQ(recorder->updates, (std::vector<Update> { { a, std::nullopt }, { b, a } }));
    EXPECT_EQ(manager->location()->coordinate, b);
}

TEST_F(LocationServices, geocodingCanBeCancelledFailsFarFromPlacesAndRunsOneAtATime)
{
    std::vector<int> codes;
    auto record = [&codes](const std::vector<Placemark>& placemarks, const std::optional<kit::Error>& error) {
        // One number per answer: the error's code, or minus the number of placemarks, so a success
        // with one place reads -1.
        codes.push_back(error ? error->code : -int(placemarks.size()));
    };
    auto geocoder = Geocoder::create();
    geocoder->reverseGeocodeLocation(Location { TIANHE }, record);
    EXPECT_TRUE(geocoder->isGeocoding());
    geocoder->reverseGeocodeLocation(Location { TIANHE }, record); // Refused while one runs.
    geocoder->cancelGeocode();
    kit::RunLoop::main().runUntilIdle();
    // The refused request is answered before the cancelled one, although it was made later.
    EXPECT_EQ(codes, (std::vector<int> { LocationError::Network, LocationError::GeocodeCanceled }));
    EXPECT_FALSE(geocoder->isGeocoding());

    codes.clear();
    geocoder->reverseGeocodeLocation(Location { { 0, -140 } }, record); // The middle of the Pacific.
    kit::RunLoop::main().runUntilIdle();
    // The request before this one has finished, even if with an error, so the same geocoder
    // accepts another.
    geocoder->reverseGeocodeLocation(Location { TIANHE }, record);
    kit::RunLoop::main().runUntilIdle();
    Geocoder::setSimulatedFailure(LocationError::Network);
    geocoder->reverseGeocodeLocation(Location { TIANHE }, record);
    geocoder->reverseGeocodeLocation(Location { TIANHE }, record);
    geocoder.reset(); // Gone: its pending request answers nothing; the refused one still does.
    kit::RunLoop::main().runUntilIdle();
    // A refusal and the simulated failure share the code Network, so the count matters: one entry,
    // not two, shows that the pending request stayed silent.
    EXPECT_EQ(codes, (std::vector<int> { LocationError::GeocodeFoundNoResult, -1, LocationError::Network }));
}

// An address names its city (or its state) in either language; the answer carries one formatted
// line, and reverse answers carry it too.
TEST_F(LocationServices, addressesGeocodeToTheirPlaceAndPlacesToOneAddressLine)
{
    std::vector<Placemark> found;
    std::optional<kit::Error> failed;
    // Both variables are overwritten by each answer, so a failure also clears the places found
    // before it.
    auto record = [&](const std::vector<Placemark>& placemarks, const std::optional<kit::Error>& error) {
        found = placemarks;
        failed = error;
    };
    auto geocoder = Geocoder::create();
    // The first address names a district and a state but no city, and still leads to Guangzhou.
    // The second gives state and city in Chinese, yet the answer is in English.
    for (const char* address : { "Tianhe Guangdong", "广东省广州市", "Guangzhou Guangdong" }) {
        SCOPED_TRACE(address);
        geocoder->geocodeAddressString(address, record);
        // Run before the next address, since a geocoder refuses a request while another is
        // pending.
        kit::RunLoop::main().runUntilIdle();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].locality, "Guangzhou");
        // The tolerance of 0.3 degrees, about 33 km, accepts a point anywhere around the city
        // centre.
        EXPECT_NEAR(found[0].coordinate.latitude, 23.1, 0.3);
    }
    geocoder->geocodeAddressString("Atlantis", record);
    kit::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(found.empty());
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->code, LocationError::GeocodeFoundNoResult);

    geocoder->reverseGeocodeLocation(Location { TIANHE }, record);
    kit::RunLoop::main().runUntilIdle();
    ASSERT_EQ(found.size(), 1u);
    // The parts run from narrow to wide, district to country, joined into the only element of the
    // array.
    EXPECT_EQ(found[0].addressDictionary["FormattedAddressLines"],
        kit::Value::array({ "Tianhe, Guangzhou, Guangdong, China" }));
}

TEST(Location, coordinatesParseFromTheCommandLineForm)
{
    struct Case {
        const char* text;
        std::optional<Coordinate> expected;
    };
    // Spaces around either number are accepted. Latitude 91 and longitude 181 lie just outside the
    // limits of 90 and 180, and text left over after a number, as in "1,2x", refuses the whole
    // input.
    const Case cases[] = {
        { "39.93,116.41", Coordinate { 39.93, 116.41 } },
        { " -33.86 , 151.2 ", Coordinate { -33.86, 151.2 } },
        { "91,0", std::nullopt },
        { "0,181", std::nullopt },
        { "39.93", std::nullopt },
        { "abc,1", std::nullopt },
        { "1,2x", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kit::services::parseCoordinate(c.text), c.expected);
    }
    Location beijing { { 39.9042, 116.4074 } }, shanghai { { 31.2304, 121.4737 } };
    // Distances are in metres. The 5 km tolerance leaves room for a slightly different earth
    // radius, as 0.1 percent is only about 1 km here.
    EXPECT_NEAR(beijing.distanceFrom(shanghai), 1'067'000, 5'000);
}
