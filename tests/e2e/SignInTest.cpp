#include "tests/e2e/SignedInFixture.h"

#include "kit/foundation/Localized.h"

namespace e2e {

class SignInTest : public SignedInFixture {
protected:
    std::string loginOptions() const { return fileText(root() / "Documents" / "zmlogin.dat"); }
};

TEST_F(SignInTest, demoAccountSignsInThenSignsInByItselfOnTheNextLaunch)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    EXPECT_NE(client->lastAnswer().find("\"" + kit::localized("tabbar_title_more") + "\" selected"), std::string::npos)
        << "the tab asked for before the sign-in is shown after it";
    auto signOn = m_service->requestsTo(kSignOnPath).back();
    EXPECT_EQ(signOn.value("retcode", 0), 1);
    // What the client keeps: the options archive, and the password only inside the sealed keychain.
    EXPECT_NE(loginOptions().find("\"autologin\":\"1\""), std::string::npos) << loginOptions();
    auto keychain = fileText(root() / "Library" / "Keychain" / "items.json");
    EXPECT_FALSE(keychain.empty());
    EXPECT_EQ(keychain.find(m_service->demoPassword()), std::string::npos);
    EXPECT_EQ(fileText(m_service->host("requestLog")).find(m_service->demoPassword()), std::string::npos);
    ASSERT_EQ(client->quit(), 0) << client->diagnostics();

    auto next = launch();
    EXPECT_TRUE(signedIn(*next, 2)) << next->diagnostics();
    EXPECT_EQ(m_service->requestsTo(kSignOnPath).back().value("retcode", 0), 1);
    EXPECT_EQ(next->quit(), 0) << next->diagnostics();
}

// Signed out from the settings list: the welcome page again, and no sign-on at the next launch.
TEST_F(SignInTest, signOutTurnsAutomaticSignInOff)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    // The sign-in was asked for by the "Me" tab, so the member's own page is shown with its settings button.
    ASSERT_TRUE(client->command("tap " + inQuotes(kit::localized("more_set")), contains(kit::localized("more_exit")),
        kReplyTimeout))
        << client->diagnostics();
    // The list starts below the bars, so its last button lies below the tab bar until scrolled to.
    ASSERT_TRUE(client->command("scroll end", contains("Window ("), kReplyTimeout)) << client->diagnostics();
    client->command("tap " + inQuotes(kit::localized("more_exit")), contains(kit::localized("sign_out_tip")),
        kReplyTimeout);
    client->command("alert " + inQuotes(kit::localized("sign_out_type_1")), contains(kWelcomePageMark), kReplyTimeout);
    EXPECT_NE(client->lastAnswer().find(kWelcomePageMark), std::string::npos) << client->diagnostics();
    EXPECT_NE(loginOptions().find("\"autologin\":\"0\""), std::string::npos) << loginOptions();
    ASSERT_EQ(client->quit(), 0) << client->diagnostics();

    auto requestsBefore = m_service->requests().size();
    auto next = launch();
    // The launch's own requests have gone out; a sign-on would have gone with them.
    EXPECT_TRUE(next->waitForTree(
        [&](const std::string&) { return m_service->requests().size() > requestsBefore; }, kLaunchTimeout))
        << next->diagnostics();
    next->command("wait 1", contains("Window ("), kReplyTimeout);
    EXPECT_EQ(signOns(), 1u);
    EXPECT_NE(next->lastAnswer().find(kWelcomePageMark), std::string::npos) << next->diagnostics();
    EXPECT_EQ(next->quit(), 0) << next->diagnostics();
}

// The first request that carries the token is refused as expired: the client signs on again by
// itself and sends the request once more with the new token. The sign-in screen is opened by its
// jump code here, after which the member lands on the match tab and signs on no more.
TEST_F(SignInTest, tokenExpiredDuringARequestIsRenewedAndTheRequestRepeated)
{
    ASSERT_EQ(m_service->get("/_admin/fail-next?count=1").value("retcode", 0), 1);
    auto client = launch({ "--open-url", "zelmora://open?model=9" });
    signInWithDemoAccount(*client);
    ASSERT_FALSE(HasFailure());
    std::string refusedPath;
    // The main API host answers under `retcode` (1 success), the second one under `code` (0 or more).
    auto expired = [](const kit::Value& line) { return line.value("retcode", line.value("code", 0)) == -1025; };
    auto succeeded = [](const kit::Value& line) {
        return line.contains("retcode") ? line.value("retcode", 0) == 1 : line.value("code", -1) >= 0;
    };
    bool renewed = client->waitForTree(
        [&](const std::string&) {
            auto log = m_service->requests();
            size_t refused = log.size(), renewal = log.size();
            for (size_t i = 0; i < log.size(); ++i) {
                if (refused == log.size() && expired(log[i]))
                    refused = i, refusedPath = log[i].value("path", "");
                else if (refused < i && renewal == log.size() && log[i].value("path", "") == kSignOnPath)
                    renewal = i;
                else if (renewal < i && log[i].value("path", "") == refusedPath && succeeded(log[i]))
                    return true;
            }
            return false;
        },
        kReplyTimeout);
    EXPECT_TRUE(renewed) << "refused: " << refusedPath << "\n" << fileText(m_service->host("requestLog"));
    EXPECT_NE(refusedPath, kSignOnPath);
    client->command("wait 1", contains("Window ("), kReplyTimeout);
    EXPECT_EQ(signOns(), 2u) << "one sign-in and one renewal";
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
