/*
 * Reads and changes the demo account's relation lists over HTTP: followed, blocked, reminded,
 * visitors and contacts, along with group greetings and reports. The expected counts come from the
 * demo data the service starts with, and a test that ends a relation reads the list again to see
 * it shrink. The credentials are kept as one ready-made query tail, which the report test takes
 * apart again.
 */
#include "tests/tools/devservice/DevServiceFixture.h"

namespace devservice::testing {

// The demo account (a man) starts with demo relations to women from member 10005 on.
class RelationListsStandIn : public DevServiceFixture {
protected:
    void SetUp() override
    {
        DevServiceFixture::SetUp();
        auto signedOn = signOn("demo@zelmora.local", "demo1234");
        // The tail starts with an ampersand, so each path passed to api must already have a
        // question mark and a parameter. The report test relies on uid coming first and token
        // last.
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
    // countnum is the size of the whole list, not of the page: 14 members at 13 a page leave one
    // for page 2.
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
    // Here user_info is an object keyed by uid, unlike the array of the followed list, so the
    // first key names a member to unblock.
    auto firstBlocked = blocked["user_info"].begin().key();
    auto unblock = "/relation/http_blacklist.php?type=delete&mod=0&black_uid=" + firstBlocked;
    EXPECT_EQ(api(unblock).value("retcode", 0), 1);
    // The member has already left the list, so repeating the request gives -1 and the count below
    // drops by one only.
    EXPECT_EQ(api(unblock).value("retcode", 0), -1);
    EXPECT_EQ(api("/app.php?action=attention&fun=stop&usertype=[2]")["countnum"], 1);

    auto reminded = api("/app.php?action=onlinetellme&fun=listonline&usertype=[2,3]");
    // This list reports its size as num and its members under uids, again keyed by uid.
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

    // No member has the uid 99, and it is left out of the answer without failing the request. The
    // uids come back as texts.
    auto details = api("/uic/multiinfoquery.php?uids=[10001,10002,99]&userinfotypes=[2,3]&clientid=11");
    EXPECT_EQ(details["uids"], kit::Value::parse(R"(["10001","10002"])"));
    EXPECT_EQ(details["userinfos"]["10002"]["2"], "m");

    // The escaped list reads {0:'10001',1:'99'}, with bare keys and single quotes, so it is not
    // JSON. Only 10001 can be greeted, hence a sucnum of 1.
    auto greeted = api(
        "/msg/dosend_more.php?from=1&to=%7B0%3A%2710001%27%2C1%3A%2799%27%7D&withtype=1&clientid=11&src=2");
    EXPECT_EQ(greeted.value("retcode", 0), 1);
    EXPECT_EQ(greeted["sucnum"], 1);
}

TEST_F(RelationListsStandIn, contactsComeInPagesOfTheOtherSex)
{
    auto first = api("/mobile/get_relation_charm.php?page=1&pagenum=13");
    ASSERT_EQ(first.value("retcode", 0), 1);
    auto total = first.value("total", 0);
    ASSERT_GT(total, 13) << "enough demo contacts for a second page";
    ASSERT_EQ(first["data"].size(), 13u);
    for (const auto& contact : first["data"]) {
        EXPECT_EQ(contact["sex"], "f");
        for (const char* key : { "uid", "nick", "age", "picurl", "pro", "city", "income", "isonline" })
            EXPECT_TRUE(contact.contains(key)) << key;
    }
    auto second = api("/mobile/get_relation_charm.php?page=2&pagenum=13");
    // The second page holds what is left, up to a full page: a total of 20 would give 7 and a
    // total of 30 would give 13.
    EXPECT_EQ(int(second["data"].size()), std::min(total - 13, 13));
    EXPECT_NE(second["data"][0]["uid"], first["data"][0]["uid"]);
}

TEST_F(RelationListsStandIn, aReportIsAcceptedOnlyWhenItsFieldsCheckOut)
{
    // Cuts the values back out of the tail. In &uid=10000&token=abc the token part starts at 10,
    // so the token begins at 17 and the uid is the 5 characters from position 5.
    auto token = m_auth.substr(m_auth.find("&token=") + 7);
    auto uid = m_auth.substr(5, m_auth.find("&token=") - 5);
    // Starts from an acceptable report and replaces the one field named; an empty name matches
    // none and sends it unchanged. A reply without a retcode gives -9, which cannot pass for the
    // refusal 0.
    auto report = [&](const std::string& field, const std::string& value) {
        std::vector<std::pair<std::string, std::string>> fields = { { "report_qq", "10000" }, { "action", "report" },
            { "uid", uid }, { "token", token }, { "fun", "add" }, { "phone_num", "13812345678" }, { "reason", "1" },
            { "report_uid", "1010001" }, { "read", "1" }, { "content", "She asked me to send money to her." } };
        for (auto& [name, text] : fields) {
            if (name == field)
                text = value;
        }
        return postMultipart("/app.php", fields).value("retcode", -9);
    };
    EXPECT_EQ(report("", ""), 1);
    EXPECT_EQ(report("phone_num", ""), 0);
    EXPECT_EQ(report("reason", "0"), 0);
    EXPECT_EQ(report("report_uid", "10001"), 0) << "the member number, not the uid";
    EXPECT_EQ(report("content", "Too short."), 0);
    EXPECT_EQ(report("content", "一二三四五六七八九十一二三四五六七八九十"), 1) << "twenty characters";
}

} // namespace devservice::testing
