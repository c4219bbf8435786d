#include "tests/e2e/SignedInFixture.h"

#include "kit/foundation/Localized.h"

namespace e2e {

using RelationListsTest = SignedInFixture;

// Who viewed me opens by its jump code: the stand-in's visitors are listed with their visit
// times, and a row opens the visitor's profile page.
TEST_F(RelationListsTest, whoViewedMeListsTheVisitorsAndARowOpensTheProfile)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    client->command("jump 502", contains("Window ("), kReplyTimeout);
    ASSERT_TRUE(client->waitForTreeContaining("\"Lina\"", kReplyTimeout)) << client->diagnostics();
    EXPECT_TRUE(client->waitForTreeContaining("Visited 20", kReplyTimeout))
        << "the visit time" << client->diagnostics();
    auto visitors = m_service->requestsTo("/relation/get_wholookme_info.php");
    ASSERT_EQ(visitors.size(), 1u);
    EXPECT_EQ(visitors[0].value("retcode", 0), 1);

    ASSERT_TRUE(client->command("tap " + inQuotes("Lina"), contains("Window ("), kReplyTimeout))
        << client->diagnostics();
    EXPECT_TRUE(client->waitForTreeContaining("1010001", kReplyTimeout))
        << "Lina's member number" << client->diagnostics();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

// The followed members open by their jump code, a page of 13 at a time.
TEST_F(RelationListsTest, theFollowedMembersListTheirFirstPage)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    client->command("jump 401", contains("Window ("), kReplyTimeout);
    ASSERT_TRUE(client->waitForTreeContaining("\"Sofia\"", kReplyTimeout)) << client->diagnostics();
    EXPECT_TRUE(client->waitForTreeContaining(inQuotes(kit::localized("more_focus")), kReplyTimeout))
        << client->diagnostics();
    auto pages = m_service->requestsTo("/app.php");
    bool listed = false;
    for (const auto& page : pages)
        listed = listed || (page["query"].value("fun", "") == "list" && page.value("retcode", 0) == 1);
    EXPECT_TRUE(listed) << "the first page of followed members";
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

// The chat link's member notices (the demo member looks at the account's profile once it has
// asked for its offline messages) are listed with their members' details.
TEST_F(RelationListsTest, theNoticeMembersListTheChatLinksNotices)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    client->command("wait 3", contains("Window ("), kReplyTimeout);
    client->command("open NotifyUsersListViewController", contains("Window ("), kReplyTimeout);
    EXPECT_TRUE(client->waitForTreeContaining("\"Lina\"", kReplyTimeout)) << client->diagnostics();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
