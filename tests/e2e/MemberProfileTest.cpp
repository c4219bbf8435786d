#include "tests/e2e/SignedInFixture.h"

#include "kit/foundation/Localized.h"

namespace e2e {

using MemberProfileTest = SignedInFixture;

// A member opened as a notice opens one (jump code 6 with the member's id): the page fills from the
// stand-in's profile, photo, distance and recommendation answers, and its greeting goes out.
// No member list of the running program is built yet; the lists open the same page through the
// screen registry.
TEST_F(MemberProfileTest, aMemberOpensFilledFromTheServiceAndIsGreeted)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(client->command("jump 6 10001", contains("\"Lina\""), kReplyTimeout)) << client->diagnostics();
    auto profile = m_service->requestsTo("/uic/infoquery.php");
    ASSERT_FALSE(profile.empty());
    EXPECT_EQ(profile.back().value("retcode", 0), 1);
    EXPECT_FALSE(m_service->requestsTo("/geo/MemberRecommendation.php").empty());
    ASSERT_TRUE(client->waitForTree(
        [](const std::string& tree) { return tree.find("1010001") != std::string::npos; }, kReplyTimeout))
        << "the member-number row" << client->diagnostics();

    // The demo account has stamps, so the sender asks whether to use one first.
    ASSERT_TRUE(client->command("tap " + inQuotes(kit::localized("profile_fate")),
        contains(inQuotes(kit::localized("free_send"))), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->command("alert " + kit::localized("free_send"), contains("Window ("), kReplyTimeout))
        << client->diagnostics();
    client->command("wait 3", contains("Window ("), kReplyTimeout);
    auto sent = m_service->requestsTo("/msg/dosend.php");
    ASSERT_EQ(sent.size(), 1u) << client->diagnostics();
    EXPECT_EQ(sent[0].value("retcode", 0), 1);
    EXPECT_EQ(sent[0]["query"].value("to", ""), "10001");
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
