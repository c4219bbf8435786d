#include "tests/e2e/EndToEndFixture.h"

namespace e2e {

using VisitorHomeTest = EndToEndFixture;

// A visitor's first launch: the welcome page's grid asks for the featured members, fetches each
// photo from the watermark service at twice the tile size, and a tapped photo opens that member.
TEST_F(VisitorHomeTest, theGridShowsTheFeaturedMembersAndOpensOne)
{
    auto client = launch();
    constexpr const char* kWatermark = "/partner/i/vip_user_pic_change.php";
    bool photos =
        client->waitForTree([this](const std::string&) { return m_service->requestsTo(kWatermark).size() >= 9; },
            kLaunchTimeout);
    ASSERT_TRUE(photos) << client->diagnostics();
    auto featured = m_service->requestsTo("/uic/vipinfo.php");
    ASSERT_EQ(featured.size(), 1u);
    EXPECT_EQ(featured[0].value("retcode", 0), 1) << "the device token carries the shared word";
    EXPECT_EQ(featured[0]["query"].value("clientid", ""), "11");

    auto photo = m_service->requestsTo(kWatermark).front()["query"];
    EXPECT_EQ(photo.value("qulity", ""), "70");
    EXPECT_NE(photo.value("url", "").find("/files/avatar/"), std::string::npos);

    client->command("wait 1", contains("Window ("), kReplyTimeout);
    ASSERT_TRUE(client->command("tap #4", contains("Window ("), kReplyTimeout)) << client->diagnostics();
    bool opened =
        client->waitForTree([this](const std::string&) { return !m_service->requestsTo("/uic/infoquery.php").empty(); },
            kReplyTimeout);
    ASSERT_TRUE(opened) << client->diagnostics();
    auto query = m_service->requestsTo("/uic/infoquery.php").back()["query"];
    EXPECT_FALSE(query.value("q_uid", "").empty());
    EXPECT_EQ(query.value("src", ""), "4") << "the welcome page's entrance";
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
