/*
 * Drives the console client through the sign-in form and decides from two sides that it worked:
 * the service's request log and the printed view tree. launchAndSignInFromTheWelcomePage() reaches
 * the form by tapping a tab, then signInWithDemoAccount() fills it and waits through signedIn().
 */
#include "tests/e2e/SignedInFixture.h"

#include "kit/foundation/Localized.h"

#include <fstream>
#include <sstream>

namespace e2e {

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string fileText(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The count covers the whole log of the service, not one launch: a second launch in the same test
// waits for 2.
bool SignedInFixture::signedIn(ConsoleSession& client, size_t count)
{
    auto password = kit::localized("login_password");
    return client.waitForTree(
        [&](const std::string& tree) {
            return signOns() >= count && tree.find("TabBar (") != std::string::npos
                && tree.find(password) == std::string::npos;
        },
        kReplyTimeout);
}

void SignedInFixture::signInWithDemoAccount(ConsoleSession& client)
{
    auto password = kit::localized("login_password");
    ASSERT_TRUE(client.waitForTreeContaining(password, kLaunchTimeout)) << client.diagnostics();
    client.command("type " + inQuotes(kit::localized("login_account")) + " " + m_service->demoAccount(),
        contains("Window ("), kReplyTimeout);
    client.command("type " + inQuotes(password) + " " + m_service->demoPassword(), contains("Window ("), kReplyTimeout);
    client.command("return", contains("Window ("), kReplyTimeout);
    EXPECT_TRUE(signedIn(client, 1)) << client.diagnostics();
}

std::unique_ptr<ConsoleSession> SignedInFixture::launchAndSignInFromTheWelcomePage(std::vector<std::string> extra)
{
    auto client = launch(std::move(extra));
    // ASSERT_TRUE needs a void function, so failures here don't stop the test; callers check
    // HasFailure() after the return.
    EXPECT_TRUE(client->waitForTreeContaining(kWelcomePageMark, kLaunchTimeout)) << client->diagnostics();
    client->command("tap " + inQuotes(kit::localized("tabbar_title_more")), contains("Window ("), kReplyTimeout);
    signInWithDemoAccount(*client);
    return client;
}

} // namespace e2e
