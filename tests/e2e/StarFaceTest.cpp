#include "tests/e2e/SignedInFixture.h"

#include "kit/foundation/Localized.h"

namespace e2e {

using StarFaceTest = SignedInFixture;

// A member picks a star from the list and sees the members who look like that star, each with
// the similarity under the photo, then turns to the next group.
TEST_F(StarFaceTest, aStarChosenByNameShowsTheMembersWhoResembleIt)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(client->command("open StarListViewController", contains("Ava Lindh"), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->command("tap \"Ava Lindh\"", contains("Window ("), kReplyTimeout)) << client->diagnostics();
    const std::string similar = kit::localized("square_simliar") + " ";
    ASSERT_TRUE(client->waitForTreeContaining(similar, kReplyTimeout)) << client->diagnostics();
    auto searches = m_service->requestsTo("/app.php");
    bool byName = false;
    for (const auto& request : searches)
        byName = byName || request["query"].value("fun", "") == "getbyname";
    EXPECT_TRUE(byName);

    ASSERT_TRUE(
        client->command("tap " + inQuotes(kit::localized("square_group_next")), contains("Window ("), kReplyTimeout))
        << client->diagnostics();
    client->command("wait 2", contains("Window ("), kReplyTimeout);
    EXPECT_NE(client->lastAnswer().find(similar), std::string::npos) << client->diagnostics();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
