#pragma once

// End-to-end tests that need the demo account signed in, as a person signs in through the console.

#include "tests/e2e/EndToEndFixture.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

inline constexpr const char* kSignOnPath = "/sign/signoninfo.php";

std::string inQuotes(const std::string& text);
std::string fileText(const std::filesystem::path& path);

class SignedInFixture : public EndToEndFixture {
protected:
    size_t signOns() const { return m_service->requestsTo(kSignOnPath).size(); }

    // The tab bar is shown and the sign-in form is gone once `count` sign-ons have been answered.
    bool signedIn(ConsoleSession& client, size_t count);
    // Fills the sign-in form shown with the demo account and sends it, as a person would.
    void signInWithDemoAccount(ConsoleSession& client);
    // A visitor's first launch: the welcome page, whose "Me" tab asks for the sign-in first.
    std::unique_ptr<ConsoleSession> launchAndSignInFromTheWelcomePage(std::vector<std::string> extra = {});
};

} // namespace e2e
