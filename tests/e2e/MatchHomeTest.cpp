#include "tests/e2e/SignedInFixture.h"

#include "kit/foundation/Localized.h"

namespace e2e {

using MatchHomeTest = SignedInFixture;

// The match tab after signing in: the first page of cards from the stand-in's deck, three swipes
// on through the cards, and a greeting to the member then in sight.
TEST_F(MatchHomeTest, aMemberSwipesThroughTheCardsAndGreetsOne)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    client->command("tab 0", contains("Window ("), kReplyTimeout);
    ASSERT_TRUE(client->waitForTreeContaining("\"Lina\"", kReplyTimeout)) << client->diagnostics();
    auto deck = m_service->requestsTo("/geo/fast_getid_cached.php");
    ASSERT_EQ(deck.size(), 1u);
    EXPECT_EQ(deck[0]["query"].value("cursor", ""), "0");
    EXPECT_EQ(deck[0]["query"].value("offset", ""), "30");

    for (int swipe = 0; swipe < 3; ++swipe)
        ASSERT_TRUE(client->command("swipe left", contains("Window ("), kReplyTimeout)) << client->diagnostics();
    ASSERT_TRUE(client->waitForTreeContaining("\"Yuki\"", kReplyTimeout)) << client->diagnostics();

    // The demo account has stamps, so the sender asks whether to use one first.
    ASSERT_TRUE(client->command("tap " + inQuotes(kit::localized("match_send_fate")),
        contains(inQuotes(kit::localized("free_send"))), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->command("alert " + kit::localized("free_send"), contains("Window ("), kReplyTimeout))
        << client->diagnostics();
    client->command("wait 3", contains("Window ("), kReplyTimeout);
    auto sent = m_service->requestsTo("/msg/dosend.php");
    ASSERT_EQ(sent.size(), 1u) << client->diagnostics();
    EXPECT_EQ(sent[0].value("retcode", 0), 1);
    EXPECT_EQ(sent[0]["query"].value("to", ""), "10007") << "Yuki, the fourth woman of the deck";
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
