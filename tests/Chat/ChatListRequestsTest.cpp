/*
 * Checks the text of the two requests that fill the chat lists and the reading of their replies.
 * The requests take their hosts from the shared ServiceHosts, so the fixture sets those before a
 * request is built and clears them afterwards. The reply readers are fed parsed JSON directly,
 * with some entries malformed on purpose to show which members are dropped and which are kept.
 */
#include "Chat/ChatListRequests.h"
#include "Chat/MemberNamesReply.h"
#include "Chat/OnlineUsersReply.h"
#include "Connect/ServiceHosts.h"
#include "Modal/UserInfo.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

struct ChatListRequestsTest : ::testing::Test {
    ChatListRequestsTest()
    {
        ServiceHosts hosts;
        hosts.apiHost = "http://api.test";
        hosts.apiHost2 = "http://geo.test";
        ServiceHosts::setShared(hosts);
    }
    ~ChatListRequestsTest() override { ServiceHosts::setShared({}); }

    kit::testing::PlatformReset platform;
    // The "&" in the token would split the parameter list if left bare; it must arrive as "t%26k".
    ChatListRequester requester { 7001, "t&k" };
};

TEST_F(ChatListRequestsTest, theNamesAndOnlineRequestsCarryTheirTextsWithValuesEscaped)
{
    auto names = ChatListRequests::memberNames(requester, { 9001, 9002 });
    EXPECT_EQ(names.url, "http://api.test/uic/multiinfoquery.php");
    EXPECT_EQ(names.httpMethod, "GET");
    EXPECT_EQ(names.parameters, "uid=7001&token=t%26k&uids=[9001%2C9002]&userinfotypes=%5B221%2C3%5D&clientid=11");
    EXPECT_EQ(names.catalog, 101u);

    auto online = ChatListRequests::onlineUsers(requester);
    EXPECT_EQ(online.url, "http://geo.test/geo/getOnlineUser.php");
    EXPECT_EQ(online.httpMethod, "POST");
    EXPECT_EQ(online.parameters,
        "uid=7001&token=t%26k&userinfotypes=%5B2%2C3%2C5%2C6%2C100%2C101%2C104%2C105%2C112%2C114%2C126%2C221%5D");
    EXPECT_EQ(online.catalog, 0u);
}

TEST(MemberNamesReplyTest, takesTheUidsListedWhoseEntryIsADictionary)
{
    struct Case {
        const char* reply;
        bool valid;
        std::vector<std::string> members; // "uid:nick:avatar"
    };
    // Without an array under "uids" the reply is invalid, while an empty array is valid. A uid may
    // be a number or a string; 9003 is dropped because its entry is a string, 9004 because it has
    // none. A missing nickname reads as one space, a missing picture as nothing. 4294967296 is
    // 2^32, one more than 32 bits hold, and the entry under 9223372036854775807 would catch 1e300
    // if it were clamped to the largest signed 64-bit number.
    const Case cases[] = {
        { R"({"userinfos":{"9001":{"3":"Lily"}}})", false, {} },
        { R"({"uids":"9001","userinfos":{"9001":{"3":"Lily"}}})", false, {} },
        { R"({"uids":[],"userinfos":{}})", true, {} },
        { R"({"uids":[9001,"9002",9003,9004],"userinfos":{"9001":{"3":"Lily","221":"http://a/1.jpg"},"9002":{"221":"x"},"9003":"gone"}})",
            true, { "9001:Lily:http://a/1.jpg", "9002: :x" } },
        // Numbers past a uid's range name nobody; 9005.7 is uid 9005, as the platform reads it.
        { R"({"uids":[1e300,-1e300,4294967296,9005.7],"userinfos":{"9223372036854775807":{"3":"Max"},"9005":{"3":"Ida"}}})",
            true, { "9005:Ida:" } },
    };
    for (const auto& test : cases) {
        auto reply = MemberNamesReply::read(kit::Value::parse(test.reply));
        EXPECT_EQ(reply.valid, test.valid) << test.reply;
        std::vector<std::string> members;
        for (const auto& member : reply.members)
            members.push_back(std::to_string(member.uid) + ":" + member.nickName + ":" + member.avatarURL);
        EXPECT_EQ(members, test.members) << test.reply;
    }
}

TEST(OnlineUsersReplyTest, onlyRetcodeZeroSucceedsAndMembersComeByPlaceLargestFirst)
{
    EXPECT_FALSE(OnlineUsersReply::read(kit::Value::parse(R"({"data":{}})")).succeeded);
    EXPECT_FALSE(OnlineUsersReply::read(kit::Value::parse(R"({"retcode":1,"data":{}})")).succeeded);
    auto noData = OnlineUsersReply::read(kit::Value::parse(R"({"retcode":0,"data":[]})"));
    EXPECT_TRUE(noData.succeeded);
    // An array is no dictionary of members: the reply succeeds, yet carries no list, which differs
    // from an empty one.
    EXPECT_FALSE(noData.members);

    auto reply = OnlineUsersReply::read(kit::Value::parse(R"({"retcode":"0","data":{
        "9001":{"3":"Pc one","m":0},
        "9002":{"3":"Phone","m":2,"2":"f","6":"1990","5":"0101","104":"30","114":"20","112":"165","221":"http://a/2.jpg",
                "100":"11","101":"1105","105":"1","126":"Tea &amp; books"},
        "9003":{"3":"Pc two"},
        "bad":{"3":"No uid","m":5},
        "9004":"not a member"}})"));
    ASSERT_TRUE(reply.succeeded);
    ASSERT_TRUE(reply.members);
    std::vector<uint32_t> order;
    for (const auto& member : *reply.members)
        order.push_back(member->uid);
    // "m" 2 comes before 0, and 9003 without an "m" comes last. The "bad" key would lead with 5,
    // but is no uid; 9004 is no dictionary.
    EXPECT_EQ(order, (std::vector<uint32_t> { 9002, 9001, 9003 }));
    const auto& phone = *reply.members->front();
    EXPECT_EQ(phone.nickName, "Phone");
    EXPECT_EQ(phone.sex, "f");
    EXPECT_EQ(phone.height, 165u);
    EXPECT_EQ(phone.avatarURL, "http://a/2.jpg");
    EXPECT_EQ(phone.subLocation, "1105");
    EXPECT_EQ(phone.shortNote, "Tea & books");
    EXPECT_EQ(phone.from, 2);
    EXPECT_GT(phone.age, 0u);
}

} // namespace
} // namespace zelmora
