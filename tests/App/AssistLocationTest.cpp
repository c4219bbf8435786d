/*
 * Follows a location fix from the location service to the server: it is stored in the device
 * information and the user defaults, geocoded into place names, looked up as codes under
 * "Location" and "SubLocation", and uploaded for a signed-in member who shares it. Tests start the
 * updates, inject a fix with `fixAt`, and compare the stored codes and the exact text of the
 * upload. The coordinates are stored before the geocoder answers, while the codes and this upload
 * come after it.
 */
#include "tests/App/AssistTestSupport.h"

namespace zelmora::testing {
namespace {

using kit::services::LocationService;

// Found in the code table as 11 with 1105; the second place below has 31 with 3111.
constexpr kit::services::Coordinate kBeijingChaoyang { 39.9219, 116.4436 };
constexpr kit::services::Coordinate kShanghaiPudong { 31.2215, 121.5447 };

class AssistLocationTest : public AssistTest {
protected:
    AssistLocationTest() { makeAssistant(); }

    // A fix from the device, answered and geocoded on the run loop.
    void fixAt(kit::services::Coordinate where, double accuracy = 65)
    {
        LocationService::shared().injectFix(where, accuracy);
        run();
    }

    // Empty when the key is absent, so a false result in a test means the code was removed.
    static std::optional<std::string> stored(const char* key) { return kit::UserDefaults::standard().stringForKey(key); }
};

TEST_F(AssistLocationTest, aFixIsStoredNamedAndUploadedWithItsCodes)
{
    signIn(5);
    assistant->startLocationManager();
    fixAt(kBeijingChaoyang);

    EXPECT_TRUE(device().locationed);
    EXPECT_DOUBLE_EQ(device().latitude, 39.9219);
    EXPECT_TRUE(kit::UserDefaults::standard().boolForKey("Locationed"));
    EXPECT_DOUBLE_EQ(kit::UserDefaults::standard().doubleForKey("Longitude"), 116.4436);
    EXPECT_EQ(stored("Location"), "11");
    EXPECT_EQ(stored("SubLocation"), "1105");
    // Coordinates are written with six decimals, 116.4436 as 116.443600, and the codes as numbers
    // although they are stored as strings.
    EXPECT_EQ(sent("/geo/userGeoInfo.php"),
        std::vector<std::string> { R"(uid=5&token=t1&loc={"lng":116.443600,"lat":39.921900,"location":11,"sublocation":1105})" });
    EXPECT_EQ(fake.requestsTo("/geo/userGeoInfo.php")[0].url.rfind("http://127.0.0.1:18081/", 0), 0u);
    EXPECT_EQ(LocationService::shared().updatingManagerCount(), 0u); // One fix per start.
}

TEST_F(AssistLocationTest, withAChineseLanguageTheShortenedNamesFindTheirCodes)
{
    setLanguage("zh-Hans");
    // Codes of the other city, so that 11 and 1105 below must come from this lookup.
    kit::UserDefaults::standard().setString("Location", "31");
    kit::UserDefaults::standard().setString("SubLocation", "3111");
    signIn(5);
    assistant->startLocationManager();
    fixAt(kBeijingChaoyang); // Geocoded as "北京市" and "朝阳区", looked up as "北京" and "朝阳".

    EXPECT_EQ(stored("Location"), "11");
    EXPECT_EQ(stored("SubLocation"), "1105");
    EXPECT_EQ(sent("/geo/userGeoInfo.php"),
        std::vector<std::string> { R"(uid=5&token=t1&loc={"lng":116.443600,"lat":39.921900,"location":11,"sublocation":1105})" });
}

TEST_F(AssistLocationTest, namesThatMatchNoCodeLeaveTheCodesOut)
{
    // "Berlin" and "Mitte" are in no code table: the old codes go, and the upload ends with the
    // latitude directly followed by the closing brace.
    kit::UserDefaults::standard().setString("Location", "31");
    kit::UserDefaults::standard().setString("SubLocation", "3111");
    signIn(5);
    assistant->startLocationManager();
    // Latitude comes first here, but longitude comes first in the upload.
    fixAt({ 52.52, 13.405 });

    EXPECT_FALSE(stored("Location"));
    EXPECT_FALSE(stored("SubLocation"));
    EXPECT_EQ(sent("/geo/userGeoInfo.php"), std::vector<std::string> { R"(uid=5&token=t1&loc={"lng":13.405000,"lat":52.520000})" });
}

TEST_F(AssistLocationTest, theLocationIsUploadedOnlyWhileTheMemberSharesIt)
{
    signIn(5);
    writeMemberConfig({ { "shareloc", "0" }, { "push_on", "1" } });
    assistant->startLocationManager();
    fixAt(kBeijingChaoyang);
    EXPECT_EQ(stored("Location"), "11"); // The codes are kept all the same.
    // This schedules an upload two seconds later, which has to respect the setting as well; four
    // seconds are enough to see it stay away.
    assistant->lazyInitWork();
    advance(4);
    EXPECT_TRUE(fake.requestsTo("/geo/userGeoInfo.php").empty());

    writeMemberConfig({ { "shareloc", "1" } });
    // Sends the fix kept from before; no new one is needed once sharing is on.
    assistant->uploadCurLocation2();
    run();
    EXPECT_EQ(fake.requestsTo("/geo/userGeoInfo.php").size(), 1u);

    // Nobody signed in: nothing is uploaded, whatever the settings say.
    fake.clear();
    signOut();
    assistant->startLocationManager();
    fixAt(kShanghaiPudong);
    EXPECT_EQ(stored("Location"), "31");
    EXPECT_EQ(stored("SubLocation"), "3111");
    EXPECT_TRUE(fake.requestsTo("/geo/userGeoInfo.php").empty());
}

TEST_F(AssistLocationTest, anUnusableFixIsIgnoredAndTheUpdatesGoOn)
{
    signIn(5);
    assistant->startLocationManager();
    // A negative accuracy marks the fix as invalid, so it is not stored and the updates keep
    // running for a better one.
    fixAt(kBeijingChaoyang, -1);
    EXPECT_FALSE(device().locationed);
    EXPECT_EQ(LocationService::shared().updatingManagerCount(), 1u);
    assistant->startLocationManager(); // Still running: no second start.
    EXPECT_EQ(LocationService::shared().updatingManagerCount(), 1u);
    fixAt(kShanghaiPudong);
    EXPECT_TRUE(device().locationed);
    EXPECT_EQ(fake.requestsTo("/geo/userGeoInfo.php").size(), 1u);
}

TEST_F(AssistLocationTest, theTimerAsksForANewFixEverySixHundredSeconds)
{
    signIn(5);
    assistant->stratWork();
    fixAt(kBeijingChaoyang);
    EXPECT_EQ(LocationService::shared().updatingManagerCount(), 0u);
    // The first fix has ended the updates, so the one manager counted now was started by the
    // timer.
    advance(600);
    EXPECT_EQ(LocationService::shared().updatingManagerCount(), 1u);
    fixAt(kShanghaiPudong);
    EXPECT_EQ(stored("Location"), "31");
    EXPECT_EQ(sent("/geo/userGeoInfo.php").back(),
        R"(uid=5&token=t1&loc={"lng":121.544700,"lat":31.221500,"location":31,"sublocation":3111})");
}

TEST_F(AssistLocationTest, aKnownFixIsStoredAtOnceAndAFailedGeocodingKeepsTheCodes)
{
    signIn(5);
    LocationService::shared().setInitialFix(kShanghaiPudong);
    kit::UserDefaults::standard().setString("Location", "11");
    kit::services::Geocoder::setSimulatedFailure(kit::services::LocationError::Network);
    assistant->startLocationManager();
    EXPECT_DOUBLE_EQ(device().latitude, 31.2215); // Before any update arrived.
    run();
    // The code stays at 11 although the fix lies in the other city: a failed geocoding says
    // nothing about the place, unlike names without a code, which remove the old codes.
    EXPECT_EQ(stored("Location"), "11");
    EXPECT_TRUE(fake.requestsTo("/geo/userGeoInfo.php").empty());
}

TEST_F(AssistLocationTest, servicesOffAskForNothingAndTheStoredFixIsRestoredAtStart)
{
    auto& defaults = kit::UserDefaults::standard();
    // These keys are what an earlier run leaves behind; the start reads them back even though no
    // new fix can come.
    defaults.setBool("Locationed", true);
    defaults.setDouble("Longitude", 121.5);
    defaults.setDouble("Latitude", 31.2);
    LocationService::shared().setServicesEnabled(false);
    assistant->stratWork();
    run();
    EXPECT_EQ(LocationService::shared().updatingManagerCount(), 0u);
    EXPECT_TRUE(device().locationed);
    EXPECT_DOUBLE_EQ(device().longitude, 121.5);
}

} // namespace
} // namespace zelmora::testing
