/*
 * Checks the list of online members that the geo host answers to a signed-on member, keyed by uid
 * as text.
 */
#include "tests/tools/devservice/DevServiceFixture.h"

namespace devservice::testing {
namespace {

// The demo account signed on.
class ChatListService : public DevServiceFixture {
protected:
    void SetUp() override
    {
        DevServiceFixture::SetUp();
        auto signedOn = signOn("demo@zelmora.local", "demo1234");
        // A failure here ends SetUp, and the test body is then not run, so it does not work with
        // an empty uid.
        ASSERT_EQ(signedOn.value("retcode", 0), 1);
        uid = std::to_string(signedOn["uid"].get<std::int64_t>());
        token = signedOn["token"].get<std::string>();
        demoMember = kit::parseJson(m_service->readyLine()).value()["chatDemoMember"].get<std::int64_t>();
    }
    std::string uid;
    std::string token;
    std::int64_t demoMember = 0;
};

TEST_F(ChatListService, theOnlineListHoldsTheDemoMemberOnAComputerButNeverTheAsker)
{
    // The requested fields are the JSON array [3,126,221], percent-escaped for the form body;
    // field 126 must come back under the member.
    auto reply = kit::Value::parse(
        client(HostRole::Geo)
            ->Post("/geo/getOnlineUser.php", "uid=" + uid + "&token=" + token + "&userinfotypes=%5B3%2C126%2C221%5D",
                "application/x-www-form-urlencoded")
            ->body);
    ASSERT_EQ(reply.value("retcode", -1), 0) << reply;
    auto key = std::to_string(demoMember);
    ASSERT_TRUE(reply["data"].contains(key)) << reply;
    EXPECT_EQ(reply["data"][key].value("m", -1), 0);
    EXPECT_TRUE(reply["data"][key].contains("126"));
    EXPECT_FALSE(reply["data"].contains(uid));
}

} // namespace
} // namespace devservice::testing
