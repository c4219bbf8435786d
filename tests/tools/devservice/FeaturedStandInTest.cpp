/*
 * Plays a client that asks for the featured members and then fetches a member's photo through the
 * picture-changing path on the web host. It covers a photo the service itself listed, addresses
 * that must be refused, and a request with a wrong device token.
 */
#include "tests/tools/devservice/DevServiceFixture.h"

#include "tools/devservice/Digests.h"

#include "kit/net/UrlEscaping.h"

namespace devservice::testing {

using FeaturedStandIn = DevServiceFixture;

// The featured members carry photos of the service's own files, which the watermark path serves;
// addresses outside those files are refused, and a wrong device token gets no members.
TEST_F(FeaturedStandIn, theFeaturedPhotosComeThroughTheWatermarkPathOnly)
{
    // The token is the MD5 of the device flag, the service's word and the client id, in that
    // order; dev-1 and 11 must therefore match devflag and clientid in the query below.
    const std::string token = md5Hex("dev-1" + m_service->options().vipInfoWord + "11");
    auto reply = get(HostRole::Api,
        "/uic/vipinfo.php?channelid=1&sysver=7.0&width=640&height=1136&token=" + token
            + "&clientid=11&devflag=dev-1&mac=m");
    ASSERT_EQ(reply.value("retcode", 0), 1);
    // Stops the test before the first two members are indexed.
    ASSERT_GE(reply["vip"].size(), 9u);
    EXPECT_NE(reply["vip"][0]["uid"].get<std::string>(), reply["vip"][1]["uid"].get<std::string>());

    // The photo's address travels as a query value inside another address, so it is escaped to
    // arrive as one parameter.
    auto watermark = [this](const std::string& address) {
        return rawGet(HostRole::Web,
            "/partner/i/vip_user_pic_change.php?url=" + kit::url::escapeParameterValue(address)
                + "&width=208&height=242&qulity=70");
    };
    auto photo = watermark(reply["vip"][0]["pic"].get<std::string>());
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->status, 200);
    EXPECT_FALSE(photo->body.empty());
    // One address climbs out of the files folder, one names another host, and one lies inside the
    // folder but has no file. All three get a reply with status 404, not a dropped connection.
    for (const std::string& outside : { m_service->urls().web + "/files/../outbox.log",
             std::string("http://elsewhere/a.jpg"), m_service->urls().web + "/files/avatar/none.jpg" }) {
        auto refused = watermark(outside);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->status, 404) << outside;
    }

    auto wrong = get(HostRole::Api, "/uic/vipinfo.php?token=0&devflag=dev-1");
    EXPECT_EQ(wrong.value("retcode", 0), -1);
}

} // namespace devservice::testing
