#include "tests/tools/devservice/DevServiceFixture.h"

namespace devservice::testing {

// The demo account (a man) starts with demo relations to women from member 10005 on.
class RelationListsStandIn : public DevServiceFixture {
protected:
    void SetUp() override
    {
        DevServiceFixture::SetUp();
        auto signedOn = signOn("demo@zelmora.local", "demo1234");
        m_auth = "&uid=" + std::to_string(signedOn["uid"].get<long long>())
            + "&token=" + signedOn["token"].get<std::string>();
    }
    kit::Value api(const std::string& pathAndQuery) { return get(HostRole::Api, pathAndQuery + m_auth); }

    std::string m_auth;
};

TEST_F(RelationListsStandIn, theFollowedComeInPagesWithOneTopServiceMember)
{
    auto first = api("/app.php?action=attention&fun=list&p=1&page_size=13&usertype=[2,3,21,221]");
    ASSERT_EQ(first.value("retcode", 0), 1);
    EXPECT_EQ(first["countnum"], 14);
    ASSERT_EQ(first["user_info"].size(), 13u);
    EXPECT_EQ(first["user_info"][0]["1"], 10005);
    EXPECT_EQ(first["user_info"][0]["2"], "f");
    auto second = api("/app.php?action=attention&fun=list&p=2&page_size=13&usertype=[2,3]");
    ASSERT_EQ(second["user_info"].size(), 1u);
    EXPECT_EQ(second["user_info"][0]["service"], kit::Value::parse("[999]"));
}

TEST_F(RelationListsStandIn, blockedAndRemindedMembersLeaveTheirListsWhenEnded)
{
    auto blocked = api("/app.php?action=attention&fun=stop&reverse=fals&usertype=[2,3]");
    ASSERT_EQ(blocked["countnum"], 2);
    auto firstBlocked = blocked["user_info"].begin().key();
    auto unblock = "/relation/http_blacklist.php?type=delete&mod=0&black_uid=" + firstBlocked;
    EXPECT_EQ(api(unblock).value("retcode", 0), 1);
    EXPECT_EQ(api(unblock).value("retcode", 0), -1);
    EXPECT_EQ(api("/app.php?action=attention&fun=stop&usertype=[2]")["countnum"], 1);

    auto reminded = api("/app.php?action=onlinetellme&fun=listonline&usertype=[2,3]");
    ASSERT_EQ(reminded["num"], 3);
    auto firstReminded = reminded["uids"].begin().key();
    EXPECT_EQ(api("/app.php?action=onlinetellme&fun=discardonline&discarduid=" + firstReminded).value("retcode", 0), 1);
    EXPECT_EQ(api("/app.php?action=onlinetellme&fun=listonline&usertype=[2]")["num"], 2);
}

TEST_F(RelationListsStandIn, visitorsDetailsAndGroupGreetings)
{
    auto visitors = api("/relation/get_wholookme_info.php?userinfotypes=[2,3,5,6]&clientid=11");
    ASSERT_EQ(visitors.value("retcode", 0), 1);
    ASSERT_EQ(visitors["wholookme"].size(), 6u);
    EXPECT_TRUE(visitors["wholookme"][0]["1"].is_number());
    EXPECT_EQ(visitors["wholookme"][0]["info"]["2"], "f");

    auto details = api("/uic/multiinfoquery.php?uids=[10001,10002,99]&userinfotypes=[2,3]&clientid=11");
    EXPECT_EQ(details["uids"], kit::Value::parse(R"(["10001","10002"])"));
    EXPECT_EQ(details["userinfos"]["10002"]["2"], "m");

    auto greeted = api(
        "/msg/dosend_more.php?from=1&to=%7B0%3A%2710001%27%2C1%3A%2799%27%7D&withtype=1&clientid=11&src=2");
    EXPECT_EQ(greeted.value("retcode", 0), 1);
    EXPECT_EQ(greeted["sucnum"], 1);
}

} // namespace devservice::testing
