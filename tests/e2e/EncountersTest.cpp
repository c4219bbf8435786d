#include "tests/e2e/SignedInFixture.h"

#include "kit/foundation/Localized.h"

namespace e2e {

using EncountersTest = SignedInFixture;

// The charm ranking opened for a member lists the ranked demo members under that member's rank
// and gift button.
TEST_F(EncountersTest, theCharmRankingListsRankedMembers)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(
        client->command("open CharmViewController 10001", contains(kit::localized("more_gift_today")), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->waitForTreeContaining("UserInfoCell", kReplyTimeout)) << client->diagnostics();
    auto asked = m_service->requestsTo("/app.php");
    bool ranked = false;
    for (const auto& request : asked) {
        if (request["query"].value("fun", "") != "charmbang")
            continue;
        ranked = true;
        EXPECT_EQ(request["query"].value("q_uid", ""), "10001");
        EXPECT_EQ(request["query"].value("page", ""), "1");
        EXPECT_EQ(request["query"].value("pagenum", ""), "10");
        EXPECT_EQ(request["query"].value("type", ""), "3");
    }
    EXPECT_TRUE(ranked);
    EXPECT_NE(client->lastAnswer().find(inQuotes(kit::localized("chat_gift"))), std::string::npos)
        << "the head row offers a gift for that member" << client->diagnostics();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

// Jump code 509 shows the impression tags; a tag lists the members carrying it. The tag tapped is
// one the sample members above the bubbles do not show, so the tap reaches its bubble.
TEST_F(EncountersTest, anImpressionTagListsItsMembers)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(client->command("jump 509", contains("\"Elegant\""), kReplyTimeout)) << client->diagnostics();
    ASSERT_TRUE(client->command("tap \"Elegant\"", contains("UserInfoCell"), kReplyTimeout)) << client->diagnostics();
    ASSERT_TRUE(client->waitForTreeContaining("UserInfoCell", kReplyTimeout)) << client->diagnostics();
    bool listed = false;
    for (const auto& request : m_service->requestsTo("/app.php")) {
        if (request["query"].value("fun", "") != "list")
            continue;
        listed = true;
        EXPECT_EQ(request["query"].value("impid", ""), "3");
        EXPECT_EQ(request["query"].value("p", ""), "0");
    }
    EXPECT_TRUE(listed);
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

// Jump code 506 lists the members who came near, with where and when.
TEST_F(EncountersTest, theIntimateListShowsWhoCameNear)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(client->command("jump 506", contains(kit::localized("square_intimate_title")), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->waitForTreeContaining("UserInfoCell", kReplyTimeout)) << client->diagnostics();
    auto asked = m_service->requestsTo("/geo/notifynew.php");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0]["query"].value("maxDis", ""), "2.0");
    EXPECT_NE(client->lastAnswer().find(kit::localized("intimate_time") + ": "), std::string::npos)
        << client->diagnostics();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
