#include "tests/e2e/EndToEndFixture.h"

namespace e2e {

namespace {

// What a build of the program says when its console is not there yet.
constexpr const char* kNoConsole = "the console is not part of this build yet";

} // namespace

using LaunchTest = EndToEndFixture;

// The client is pointed at the stand-in by its options alone: its first requests reach it.
TEST_F(LaunchTest, consoleShowsTheTabBarAndTheClientTalksToTheStandIn)
{
    auto client = launch();
    auto withoutConsole = [&client] { return client->errors().find(kNoConsole) != std::string::npos; };
    bool shown = client->waitForTree(
        [&](const std::string& answer) { return answer.find("TabBar (") != std::string::npos || withoutConsole(); },
        kLaunchTimeout);
    if (withoutConsole())
        GTEST_SKIP() << kNoConsole;
    ASSERT_TRUE(shown) << client->diagnostics();
    EXPECT_NE(client->lastAnswer().find("Window ("), std::string::npos) << client->diagnostics();
    bool reached = client->waitForTree(
        [this](const std::string&) { return !m_service->requests().empty(); }, kReplyTimeout);
    EXPECT_TRUE(reached) << client->diagnostics();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
    EXPECT_TRUE(std::filesystem::is_directory(root() / "Documents"));
}

} // namespace e2e
