#include "tests/e2e/EndToEndFixture.h"

#include <fstream>
#include <sstream>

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

// Without a window the program has no use for the desktop's libraries (SDL, Wayland, the
// sound servers) and never loads them: they are megabytes of every console run's memory. The HTTP
// server of the tests' local servers is never part of it, window or not.
TEST_F(LaunchTest, withoutAWindowTheDesktopsLibrariesStayUnloaded)
{
    auto client = launch();
    ASSERT_TRUE(client->waitForTreeContaining("TabBar (", kLaunchTimeout)) << client->diagnostics();
    auto maps = client->memoryMaps();
    ASSERT_NE(maps.find("libc.so"), std::string::npos) << maps;
    for (const char* library :
        { "libSDL2", "libwayland-client", "libpulse", "libasound", "libcpp-httplib", "libkit_testing_http" })
        EXPECT_EQ(maps.find(library), std::string::npos) << library;
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

// A storage root that cannot be made stops the program at once, with one line naming it, instead
// of a run in which nothing is saved.
TEST_F(LaunchTest, aStorageRootThatCannotBeWrittenStopsTheStart)
{
    auto blocker = m_folder / "a-file";
    std::ofstream(blocker) << "not a folder";
    auto unusable = blocker / "root";
    auto errors = m_folder / "unwritable.err";
    SpawnedProcess client({ ZELMORA_PROGRAM, "--console", "--root", unusable.string() }, errors);
    ASSERT_TRUE(client.started());
    client.closeInput();
    EXPECT_EQ(client.waitForExit(std::chrono::seconds(30)), 1);
    std::ifstream file(errors);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), "zelmora: the storage root " + std::filesystem::absolute(unusable).string()
            + " cannot be used: cannot make " + std::filesystem::absolute(unusable).string() + "\n");
}

} // namespace e2e
