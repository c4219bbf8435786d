#include "tests/tools/devservice/DevServiceFixture.h"

#include "tools/devservice/ChatListHandlers.h"

namespace devservice::testing {
namespace {

// The demo account signed on; the first generated member (10001) is a known member.
class ChatListService : public DevServiceFixture {
protected:
    void SetUp() override
    {
        DevServiceFixture::SetUp();
        auto signedOn = signOn("demo@zelmora.local", "demo1234");
        ASSERT_EQ(signedOn.value("retcode", 0), 1);
        uid = std::to_string(signedOn["uid"].get<std::int64_t>());
        token = signedOn["token"].get<std::string>();
        demoMember = kit::parseJson(m_service->readyLine()).value()["chatDemoMember"].get<std::int64_t>();
    }
    kit::Value names(const std::string& uids, const std::string& asker = {})
    {
        return get(HostRole::Api,
            "/uic/multiinfoquery.php?uid=" + (asker.empty() ? uid : asker) + "&token=" + token + "&uids=" + uids
                + "&userinfotypes=%5B221%2C3%5D&clientid=11");
    }

    std::string uid;
    std::string token;
    std::int64_t demoMember = 0;
};

TEST_F(ChatListService, namesComeForKnownMembersOnlyAndOddListsAreRefused)
{
    auto reply = names("[10001%2C999999]");
    ASSERT_EQ(reply.value("retcode", 0), 1) << reply;
    EXPECT_EQ(reply["uids"], kit::Value::parse("[10001,999999]"));
    ASSERT_TRUE(reply["userinfos"].contains("10001"));
    EXPECT_FALSE(reply["userinfos"].contains("999999"));
    const auto& member = reply["userinfos"]["10001"];
    EXPECT_FALSE(member.value("3", "").empty());
    EXPECT_TRUE(member.contains("221"));
    EXPECT_FALSE(member.contains("2")); // Only the fields asked for.

    for (const char* odd : { "10001", "[]", "[1%2Cx]", "[1%3B2]" })
        EXPECT_EQ(names(odd).value("retcode", 0), ChatListHandlers::BAD_REQUEST) << odd;
    EXPECT_LT(names("[10001]", "10002").value("retcode", 0), 0); // Another member's uid is refused.
}

TEST_F(ChatListService, theOnlineListHoldsTheDemoMemberOnAComputerButNeverTheAsker)
{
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
