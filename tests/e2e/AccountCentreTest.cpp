#include "tests/e2e/SignedInFixture.h"

#include "kit/foundation/Localized.h"

namespace e2e {

using AccountCentreTest = SignedInFixture;

// Jump code 302 opens the account centre the service lays out; its free read-mail stamp is taken
// once, recorded on the device, and the list comes again with the stamp counted.
TEST_F(AccountCentreTest, theFreeReadMailStampIsTakenFromTheAccountCentre)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(client->command("jump 302", contains("draws \"Read-mail stamp\""), kReplyTimeout))
        << client->diagnostics();
    EXPECT_NE(client->lastAnswer().find("\"My stamps\""), std::string::npos);
    EXPECT_NE(client->lastAnswer().find("draws \"5\""), std::string::npos) << "the stamp count in its colour";
    ASSERT_TRUE(client->command("tap Get it", contains(kit::localized("account_get_stamp_sucess")), kReplyTimeout))
        << client->diagnostics();
    auto taken = m_service->requestsTo("/mobile/iphone_pad.php");
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].value("retcode", 0), 1);
    EXPECT_TRUE(std::filesystem::exists(root() / "Documents" / "stamp_readmail_get"));

    ASSERT_TRUE(client->command("alert OK", contains("draws \"Read-mail: \""), kReplyTimeout)) << client->diagnostics();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

// The older account page, opened by name: services, gifts and both stamp counts from the service.
TEST_F(AccountCentreTest, theMyAccountPageShowsTheCountsTheServiceAnswers)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(client->command("open MyAccountViewController", contains(kit::localized("account_noservice_tip")),
        kReplyTimeout))
        << client->diagnostics();
    const auto& tree = client->lastAnswer();
    EXPECT_NE(tree.find(kit::localized("account_section_tip_2")), std::string::npos);
    EXPECT_NE(tree.find("draws \"5\""), std::string::npos) << "the demo member's stamps";
    EXPECT_NE(tree.find("draws \"3 gifts received\""), std::string::npos);
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
