#include "tests/e2e/SignedInFixture.h"

#include "kit/foundation/Localized.h"

namespace e2e {

using SquareHubTest = SignedInFixture;

namespace {

const auto anyScreen = [](const std::string&) { return true; };

// The printed row of `cell` type at `y`, up to the next one.
std::string rowAt(const std::string& tree, const std::string& cell, int y)
{
    auto start = tree.find(cell + " (0," + std::to_string(y) + ",");
    if (start == std::string::npos)
        return {};
    auto end = tree.find(cell + " (", start + 1);
    return tree.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace

// The square tab shows the banner over the eight tiles; the nearby tile pushes the nearby list,
// which asks the service for the members around the device.
TEST_F(SquareHubTest, theSquareTabShowsTheEightTilesAndTheNearbyTileOpensTheNearbyList)
{
    auto client = launchAndSignInFromTheWelcomePage({ "--location", "39.9,116.4" });
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(client->command("tab 3", contains("CircleScrollView"), kReplyTimeout)) << client->diagnostics();
    for (const char* tile : { "square_qlove_title", "square_map_title", "square_near_person", "square_intimate_title",
             "square_together_titile", "more_meet", "more_findfate", "square_shake_title" })
        EXPECT_NE(client->lastAnswer().find(kit::localized(tile)), std::string::npos) << tile;
    EXPECT_NE(client->lastAnswer().find(kit::localized("broadcast_near")), std::string::npos) << "the banner";

    ASSERT_TRUE(client->command("tap " + kit::localized("square_near_person"), contains("UserInfoCell"), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->waitForTree(
        [this](const std::string&) { return !m_service->requestsTo("/geo/geoSearchDefaultCondition.php").empty(); },
        kReplyTimeout))
        << client->diagnostics();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

// Jump code 511 lists the photos posted nearby; a photo posted from the screen heads the list at
// once and is the newest broadcast the service lists afterwards.
TEST_F(SquareHubTest, broadcastsListPostsAndAnOwnPostAppearsAtTheTop)
{
    auto client = launchAndSignInFromTheWelcomePage({ "--location", "39.9,116.4" });
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(client->command("jump 511", contains("BroadcastCell"), kReplyTimeout)) << client->diagnostics();
    auto asked = m_service->requestsTo("/geo/geoSearchPhoto.php");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["query"].value("loc", ""), R"({"lng":116.400000,"lat":39.900000})");
    EXPECT_EQ(asked[0]["query"].value("p", ""), "1");
    EXPECT_EQ(asked[0]["query"].value("page_num", ""), "10");

    ASSERT_TRUE(client->command("tap " + kit::localized("broadcast_upload"), anyScreen, kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->command("pick 300 400", contains(kit::localized("photo_upload_ok")), kReplyTimeout))
        << client->diagnostics();
    auto uploads = m_service->requestsTo("/photo/http_upload.php");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0]["form"].value("type", ""), "photo");
    // The own post heads the list at once: the member's own row, whose chat button is off.
    const auto top = rowAt(client->lastAnswer(), "BroadcastCell", 0);
    EXPECT_NE(top.find("#9000 disabled"), std::string::npos) << client->lastAnswer();
    EXPECT_NE(top.find("ImageView (100,62,146,146) image="), std::string::npos) << "the photo" << client->lastAnswer();
}

} // namespace e2e
