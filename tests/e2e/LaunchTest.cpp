#include "tests/e2e/EndToEndFixture.h"

namespace e2e {

using LaunchTest = EndToEndFixture;

// The client is pointed at the stand-in by its options alone: its first requests reach it.
TEST_F(LaunchTest, consoleShowsTheTabBarAndTheClientTalksToTheStandIn)
{
    auto client = launch();
    ASSERT_TRUE(client->command("tree", contains("TabBar ("), kLaunchTimeout)) << client->diagnostics();
    EXPECT_NE(client->lastAnswer().find("Window ("), std::string::npos) << client->diagnostics();
    bool reached = client->waitForTree(
        [this](const std::string&) { return !m_service->requests().empty(); }, kReplyTimeout);
    EXPECT_TRUE(reached) << client->diagnostics();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
    EXPECT_TRUE(std::filesystem::is_directory(root() / "Documents"));
}

} // namespace e2e
