#include "tests/e2e/EndToEndFixture.h"

#include "kit/foundation/Localized.h"

#include <fstream>
#include <sstream>

namespace e2e {

namespace {

constexpr const char* kSignOnPath = "/sign/signoninfo.php";

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

class SignInTest : public EndToEndFixture {
protected:
    size_t signOns() const { return m_service->requestsTo(kSignOnPath).size(); }

    // The tab bar is shown and the sign-in form is gone once `count` sign-ons have been answered.
    bool signedIn(ConsoleSession& client, size_t count)
    {
        auto password = kit::localized("login_password");
        return client.waitForTree(
            [&](const std::string& tree) {
                return signOns() >= count && tree.find("TabBar (") != std::string::npos
                    && tree.find(password) == std::string::npos;
            },
            kReplyTimeout);
    }

    // Opens the sign-in screen by its jump code and signs in with the demo account, as a person would.
    std::unique_ptr<ConsoleSession> signInWithDemoAccount()
    {
        auto client = launch({ "--open-url", "zelmora://open?model=9" });
        auto password = kit::localized("login_password");
        EXPECT_TRUE(client->waitForTreeContaining(password, kLaunchTimeout)) << client->diagnostics();
        client->command("type " + inQuotes(kit::localized("login_account")) + " " + m_service->demoAccount(),
            contains("Window ("), kReplyTimeout);
        client->command("type " + inQuotes(password) + " " + m_service->demoPassword(), contains("Window ("), kReplyTimeout);
        client->command("return", contains("Window ("), kReplyTimeout);
        EXPECT_TRUE(signedIn(*client, 1)) << client->diagnostics();
        return client;
    }
};

// Disabled until the program has its console: not yet run against the real sign-in screen.
TEST_F(SignInTest, DISABLED_demoAccountSignsInThenSignsInByItselfOnTheNextLaunch)
{
    auto client = signInWithDemoAccount();
    ASSERT_FALSE(HasFailure());
    auto signOn = m_service->requestsTo(kSignOnPath).back();
    EXPECT_EQ(signOn.value("retcode", 0), 1);
    // What the client keeps: the options archive, and the password only inside the sealed keychain.
    EXPECT_TRUE(std::filesystem::exists(root() / "Documents" / "zmlogin.dat"));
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

// The first request that carries the token is refused as expired: the client signs on again by
// itself and sends the request once more with the new token.
TEST_F(SignInTest, DISABLED_tokenExpiredDuringARequestIsRenewedAndTheRequestRepeated)
{
    ASSERT_EQ(m_service->get("/_admin/fail-next?count=1").value("retcode", 0), 1);
    auto client = signInWithDemoAccount();
    ASSERT_FALSE(HasFailure());
    std::string refusedPath;
    bool renewed = client->waitForTree(
        [&](const std::string&) {
            auto log = m_service->requests();
            size_t refused = log.size(), renewal = log.size();
            for (size_t i = 0; i < log.size(); ++i) {
                if (refused == log.size() && log[i].value("retcode", 0) == -1025)
                    refused = i, refusedPath = log[i].value("path", "");
                else if (refused < i && renewal == log.size() && log[i].value("path", "") == kSignOnPath)
                    renewal = i;
                else if (renewal < i && log[i].value("path", "") == refusedPath && log[i].value("retcode", 0) == 1)
                    return true;
            }
            return false;
        },
        kReplyTimeout);
    EXPECT_TRUE(renewed) << "refused: " << refusedPath << "\n" << fileText(m_service->host("requestLog"));
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
