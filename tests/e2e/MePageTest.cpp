#include "tests/e2e/SignedInFixture.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"

#include <regex>

namespace e2e {

using MePageTest = SignedInFixture;

// The "Me" tab shows the member's own page: its photos page the life photos, its info page the demo
// member's profile with the member number; the settings button opens the settings.
TEST_F(MePageTest, theMeTabShowsTheMembersOwnInfo)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    // The photos page comes first, with the demo member's life photos.
    ASSERT_TRUE(client->waitForTreeContaining("PersonalHeaderView", kReplyTimeout)) << client->diagnostics();
    EXPECT_TRUE(client->waitForTreeContaining("CategoryButton", kReplyTimeout)) << client->diagnostics();
    ASSERT_TRUE(
        client->command("tap " + inQuotes(kit::localized("personal_info")), contains("HonorView"), kReplyTimeout))
        << client->diagnostics();
    // The member number: the demo member's id plus 1000000.
    EXPECT_TRUE(std::regex_search(client->lastAnswer(), std::regex("Label \\([^)]*\\) \"10[0-9]{5}\"")))
        << client->lastAnswer();
    EXPECT_NE(client->lastAnswer().find(inQuotes(kit::localized("user_info_section_0"))), std::string::npos);
    ASSERT_TRUE(client->command("tap " + inQuotes(kit::localized("more_set")), contains(kit::localized("more_exit")),
        kReplyTimeout))
        << client->diagnostics();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

// A kind without proof is sent from the authentication list; the row then shows it under review,
// as the stand-in keeps it.
TEST_F(MePageTest, aProofIsSentFromTheAuthenticationList)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(client->command("jump 414", contains(kit::localized("more_auth_notupload")), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->command("tap Property", contains(kit::localized("more_authproperty_hint")), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->command("tap " + inQuotes(kit::localized("more_authproperty_hint")), contains("Window ("),
        kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->command("pick", contains("\"OK\""), kReplyTimeout)) << client->diagnostics();
    ASSERT_TRUE(client->command("tap OK", contains(kit::localized("photo_upload_ok")), kReplyTimeout))
        << client->diagnostics();
    client->command("wait 3", contains("Window ("), kReplyTimeout);
    EXPECT_EQ(client->lastAnswer().find(kit::localized("more_auth_notupload")), std::string::npos)
        << client->lastAnswer();

    auto uploads = m_service->requestsTo("/photo/http_certupload.php");
    ASSERT_EQ(uploads.size(), 1u) << client->diagnostics();
    EXPECT_EQ(uploads[0]["form"].value("type", ""), "16") << uploads[0].dump();
    auto states = m_service->requestsTo("/uic/infoquery.php");
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back()["query"].value("userinfotypes", ""), "[238]") << states.back().dump();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
