#include "tests/e2e/SignedInFixture.h"

#include "kit/foundation/Localized.h"

namespace e2e {

using MemberMapTest = SignedInFixture;

// With a first fix from --location, jump code 501 shows the demo members around the device as pins
// and, a tap on the bar button later, as a list.
TEST_F(MemberMapTest, theJumpCodeShowsTheMembersAroundTheDeviceOnTheMapAndInTheList)
{
    // The option takes the latitude first: 39.9 comes back as "lat" and 116.4 as "lng" in the
    // requests.
    auto client = launchAndSignInFromTheWelcomePage({ "--location", "39.9,116.4" });
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(client->command("jump 501", contains(kit::localized("square_map_title")), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->waitForTree(
        [this](const std::string&) { return !m_service->requestsTo("/geo/geoSearchRectangle.php").empty(); },
        kReplyTimeout))
        << client->diagnostics();
    auto asked = m_service->requestsTo("/geo/geoSearchRectangle.php")[0]["query"];
    // The corner arrives as JSON text and is matched by its beginning: a latitude of 39.95 passes,
    // one of 40.0 does not.
    EXPECT_NE(asked.value("topRight", "").find(R"("lat":39.9)"), std::string::npos) << asked.dump();
    EXPECT_EQ(asked.value("p", ""), "1");
    ASSERT_TRUE(client->waitForTreeContaining("MapAnnotationView", kReplyTimeout)) << "pins" << client->diagnostics();

    ASSERT_TRUE(
        client->command("tap " + kit::localized("square_map_listModel"), contains("UserInfoCell"), kReplyTimeout))
        << "the same members as a list" << client->diagnostics();
    // The bar button swaps its label with the mode: once the list shows, it has to offer the map.
    EXPECT_NE(client->lastAnswer().find(kit::localized("square_map_mapModel")), std::string::npos);
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

// Jump code 503 opens the shake screen; a shake reports the position and, 3 s later, shows the
// member who shook nearby on the card.
TEST_F(MemberMapTest, aShakeShowsAMemberWhoShookNearby)
{
    auto client = launchAndSignInFromTheWelcomePage({ "--location", "39.9,116.4" });
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(client->command("jump 503", contains(kit::localized("square_shake_title")), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->command("shake", contains(kit::localized("shake_loading")), kReplyTimeout))
        << client->diagnostics();
    // The wait is for the later of the two calls. When the nearby members are asked for, the
    // position must already have been reported, exactly once.
    ASSERT_TRUE(
        client->waitForTree([this](
                                const std::string&) { return !m_service->requestsTo("/geo/userShakeGet.php").empty(); },
            kReplyTimeout))
        << client->diagnostics();
    auto reported = m_service->requestsTo("/geo/userShakeRpt.php");
    ASSERT_EQ(reported.size(), 1u);
    // Compared as exact text, so the order (lng first) and the six decimals count: 116.4 has to be
    // sent as 116.400000.
    EXPECT_EQ(reported[0]["query"].value("loc", ""), R"({"lng":116.400000,"lat":39.900000})");
    EXPECT_FALSE(reported[0]["query"].value("token", "").empty()) << "the token goes with the uid";
    ASSERT_TRUE(client->command(
        "wait 1",
        [](const std::string& tree) {
            // Cuts out the card's own line, from the view's name to the line break, so that
            // "draws" or "hidden" on another view's line has no effect. Without the view the line
            // is empty and the check fails; without a line break substr stops at the end of the
            // tree.
            auto card = tree.find("SquareShakeUserInfoView");
            auto line = card == std::string::npos ? std::string() : tree.substr(card, tree.find('\n', card) - card);
            return line.find(" draws ") != std::string::npos && line.find("hidden") == std::string::npos;
        },
        kReplyTimeout))
        << "the card shows" << client->diagnostics();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
