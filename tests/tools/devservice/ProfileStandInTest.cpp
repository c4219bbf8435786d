/*
 * Signs the demo account on before each test and checks, over HTTP, how its requests change what
 * later profile queries answer. List changes and edits go first and /uic/infoquery.php is read
 * afterwards, so the requests within a test depend on their order. The uid and token from signing
 * on are shared by the helper and the URLs built by hand.
 */
#include "tests/tools/devservice/DevServiceFixture.h"

namespace devservice::testing {

// Member 10001 is the first generated member, a woman; 10002 a man like the demo account.
class ProfileStandIn : public DevServiceFixture {
protected:
    void SetUp() override
    {
        DevServiceFixture::SetUp();
        auto signedOn = signOn("demo@zelmora.local", "demo1234");
        m_uid = std::to_string(signedOn["uid"].get<long long>());
        m_token = signedOn["token"].get<std::string>();
    }
    // Appends the signed-on uid and token, so the query starts at its first parameter and needs no
    // ampersand at either end.
    kit::Value app(const std::string& query)
    {
        return get(HostRole::Api, "/app.php?" + query + "&uid=" + m_uid + "&token=" + m_token);
    }
    // A reply without a retcode reads as 99, which equals none of the codes expected here, so it
    // cannot pass an equality check.
    static int retcode(const kit::Value& reply) { return reply.value("retcode", 99); }

    std::string m_uid;
    std::string m_token;
};

TEST_F(ProfileStandIn, aVisitorReadsAProfileAndTheFlagsFollowTheViewersLists)
{
    // Uid 0 with an empty token asks without signing on. The query still succeeds, and flag 234 is
    // false.
    auto visitor = get(HostRole::Api, "/uic/infoquery.php?q_uid=10001&userinfotypes=[2,3,234,237,239]&token=&uid=0");
    ASSERT_EQ(retcode(visitor), 1);
    EXPECT_EQ(visitor["userinfo"]["2"], "f");
    EXPECT_EQ(visitor["userinfo"]["234"], false);

    struct Step {
        const char* query;
        int retcode;
    };
    // Each step builds on the state the earlier ones left: 10001 can be added once (1) and is then
    // already present (-1), while 10002 is refused with -3 on the first try. The onlinetellme list
    // still accepts 10001 after the attention list has taken it.
    const Step steps[] = {
        { "action=attention&fun=add&add_uid=10001", 1 },
        { "action=attention&fun=add&add_uid=10001", -1 },
        { "action=attention&fun=add&add_uid=10002", -3 },
        { "action=onlinetellme&fun=addonline&touid=10001", 1 },
        { "action=onlinetellme&fun=addonline&touid=10001", -1 },
    };
    for (const auto& step : steps)
        EXPECT_EQ(retcode(app(step.query)), step.retcode) << step.query;
    auto seen = get(HostRole::Api,
        "/uic/infoquery.php?q_uid=10001&userinfotypes=[234,239]&token=" + m_token + "&uid=" + m_uid);
    EXPECT_EQ(seen["userinfo"]["234"], true);
    EXPECT_EQ(seen["userinfo"]["239"], true);
    // Removal takes friend_uid where adding took add_uid; the second removal finds nothing left
    // and gives -1.
    EXPECT_EQ(retcode(app("action=attention&fun=del&friend_uid=10001")), 1);
    EXPECT_EQ(retcode(app("action=attention&fun=del&friend_uid=10001")), -1);
    EXPECT_EQ(retcode(app("action=onlinetellme&fun=discardonline&discarduid=10001")), 1);
}

TEST_F(ProfileStandIn, trustDistanceAndRecommendations)
{
    auto trust = get(HostRole::Api, "/mobile/get_kaopu.php?uid=" + m_uid + "&token=" + m_token + "&toid=10001");
    ASSERT_EQ(retcode(trust), 1);
    for (const char* path : { "/msg/reply", "/msg/read", "/msg/filter", "/account/score", "/profile/certify",
             "/profile/complete", "/profile/photo", "/score", "/beat" }) {
        auto value = trust["data"].at(kit::Value::json_pointer(path));
        EXPECT_TRUE(value.is_number() && value.get<double>() >= 0 && value.get<double>() <= 100) << path;
    }

    auto distance = get(HostRole::Geo, "/geo/distance.php?uid=10001&loc={\"lng\":116.4,\"lat\":39.9}");
    EXPECT_EQ(distance.value("code", -9), 0);
    EXPECT_GT(distance.value("dis", 0.0), 0);

    auto recommended = get(HostRole::Geo, "/geo/MemberRecommendation.php?uid=" + m_uid
            + "&clientid=11&channelid=1&ver=1&infos=[2,7,6,221]&location=1&count=9&token=" + m_token);
    ASSERT_EQ(retcode(recommended), 1);
    // An empty list would let the loop below pass without checking anything. The count of 9 is an
    // upper bound, not a promised size.
    ASSERT_FALSE(recommended["data"].empty());
    EXPECT_LE(recommended["data"].size(), 9u);
    for (const auto& item : recommended["data"]) {
        EXPECT_EQ(item["info"]["2"], "f") << "members of the other sex";
        EXPECT_EQ(item["posid"], "rec-" + std::to_string(item["uid"].get<long long>()));
    }
}

} // namespace devservice::testing

namespace devservice::testing {

TEST_F(ProfileStandIn, editedFieldsAndMatchConditionsShowInLaterProfiles)
{
    auto update = [this](const std::string& userinfo) {
        return retcode(postMultipart("/uic/infoupdate.php",
            { { "uid", m_uid }, { "userinfo", userinfo }, { "token", m_token }, { "clientid", "11" } }));
    };
    // Field 231 decodes to a text whose quotes and comma look like the start of a further field 3.
    // Pasted unescaped into a JSON reply it would become a nickname, so the query below checks
    // that it comes back whole.
    EXPECT_EQ(update(R"({"114":"40","231":"x\",\"3\":\"Nick","206":"2"})"), 1);
    EXPECT_EQ(update(R"({"3":"Nick"})"), -3); // The nickname stays the service's.
    EXPECT_EQ(update(R"({"114":40})"), -3);   // Values are texts.
    EXPECT_EQ(update(R"(["114"])"), -2);
    EXPECT_NE(retcode(postMultipart("/uic/infoupdate.php",
                  { { "uid", m_uid }, { "userinfo", "{}" }, { "token", "wrong" }, { "clientid", "11" } })),
        1);

    auto match = get(HostRole::Api,
        "/reg/register_match.php?uid=" + m_uid + "&token=" + m_token
            + "&from=11&nemin_age=25&nemax_age=35&nemarriage=0&work_location1=11&work_sublocation1=");
    EXPECT_EQ(retcode(match), 1);

    // Conditions sent by name come back by number: nemin_age=25 as 127, nemax_age=35 as 128 and
    // nemarriage=0 as 132.
    auto own = get(HostRole::Api,
        "/uic/infoquery.php?q_uid=" + m_uid + "&userinfotypes=[3,114,126,127,128,132,137,206,231]&token=" + m_token
            + "&uid=" + m_uid);
    ASSERT_EQ(retcode(own), 1);
    const auto& info = own["userinfo"];
    EXPECT_EQ(info["114"], "40");
    EXPECT_EQ(info["231"], "x\",\"3\":\"Nick");
    EXPECT_EQ(info["126"], info["231"]);
    EXPECT_NE(info["3"], "Nick");
    EXPECT_EQ(info["206"], "2");
    EXPECT_EQ(info["127"], "25");
    EXPECT_EQ(info["128"], "35");
    EXPECT_EQ(info["132"], "0");
    EXPECT_EQ(info["137"], "");
}

} // namespace devservice::testing
