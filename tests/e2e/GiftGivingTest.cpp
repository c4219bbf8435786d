#include "tests/e2e/SignedInFixture.h"

#include "kit/foundation/Localized.h"

namespace e2e {

using GiftGivingTest = SignedInFixture;

// From a member's page: the gift button finds roses in the demo member's gift box, the box opens
// for the member, and one rose goes out from the gift show.
TEST_F(GiftGivingTest, aRoseFromTheGiftBoxIsGivenToAMemberFromTheirPage)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(client->command("jump 6 10001", contains("\"Lina\""), kReplyTimeout)) << client->diagnostics();
    ASSERT_TRUE(
        client->command("tap " + inQuotes(kit::localized("profile_gift")), contains("\"Red rose\""), kReplyTimeout))
        << client->diagnostics();
    auto asked = m_service->requestsTo("/app.php");
    ASSERT_FALSE(asked.empty());
    ASSERT_TRUE(client->command("tap \"Red rose\"", contains(inQuotes(kit::localized("gift_send"))), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->command("tap " + inQuotes(kit::localized("gift_send")),
        contains(inQuotes(kit::localized("gift_send_succ"))), kReplyTimeout))
        << client->diagnostics();
    client->command("wait 3", contains("Window ("), kReplyTimeout);
    ASSERT_TRUE(client->waitForTree([](const std::string& tree) { return tree.find("\"x2\"") != std::string::npos; },
        kReplyTimeout))
        << "two roses left" << client->diagnostics();
    bool given = false;
    for (const auto& request : m_service->requestsTo("/app.php")) {
        if (request["query"].value("fun", "") == "singlesendgift") {
            given = true;
            EXPECT_EQ(request.value("retcode", 0), 1);
            EXPECT_EQ(request["query"].value("toid", ""), "10001");
        }
    }
    EXPECT_TRUE(given) << client->diagnostics();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

// The gift shop by its jump code, a pack's page from it, and the gifts received by jump code 410.
TEST_F(GiftGivingTest, theShopItsPacksAndTheGiftsReceivedOpenFromTheirJumpCodes)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(client->command("jump 604 10001", contains("\"Diamond ring\""), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->command("tap \"Sweet pack\"", contains("\"Pick the gift that says it best.\""), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->command("jump 410", contains("\"Lina\""), kReplyTimeout)) << client->diagnostics();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
