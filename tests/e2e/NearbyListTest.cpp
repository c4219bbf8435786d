#include "tests/e2e/SignedInFixture.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/services/Location.h"

namespace e2e {

using NearbyListTest = SignedInFixture;

// Started at the stand-in's demo place, as run.sh starts it, jump code 505 lists the demo members
// around that position, asked for with the position the device stored.
TEST_F(NearbyListTest, theJumpCodeListsTheMembersAroundTheDevice)
{
    auto place = kit::services::parseCoordinate(m_service->demoLocation());
    ASSERT_TRUE(place);
    auto client = launchAndSignInFromTheWelcomePage({ "--location", m_service->demoLocation() });
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(client->command("jump 505", contains(kit::localized("square_near_person")), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->waitForTree(
        [this](const std::string&) { return !m_service->requestsTo("/geo/geoSearchDefaultCondition.php").empty(); },
        kReplyTimeout))
        << client->diagnostics();
    auto asked = m_service->requestsTo("/geo/geoSearchDefaultCondition.php");
    EXPECT_EQ(asked[0]["query"].value("loc", ""),
        kit::format(R"({"lng":%.6f,"lat":%.6f})", place->longitude, place->latitude));
    EXPECT_EQ(asked[0]["query"].value("p", ""), "1");
    ASSERT_TRUE(client->waitForTreeContaining("UserInfoCell", kReplyTimeout))
        << "demo members" << client->diagnostics();
    EXPECT_NE(client->lastAnswer().find(" m\""), std::string::npos) << "with their distance";
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
