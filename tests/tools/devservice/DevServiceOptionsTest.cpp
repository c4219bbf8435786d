/*
 * Checks how command-line arguments become DevServiceOptions. The helper turns a short argument
 * list into the count and array that main would receive, and the tests tell three outcomes apart:
 * filled options, a success that holds no options, and an error.
 */
#include "tools/devservice/DevServiceOptions.h"

#include <gtest/gtest.h>

#include <vector>

using devservice::DevServiceOptions;

namespace {

kit::Result<std::optional<DevServiceOptions>> parse(std::vector<const char*> arguments)
{
    // Takes the place of argv[0], so the tests list only the real arguments.
    arguments.insert(arguments.begin(), "zelmora-devservice");
    return DevServiceOptions::parse(static_cast<int>(arguments.size()), arguments.data());
}

} // namespace

TEST(DevServiceOptions, valuesAndFlagsAreRead)
{
    auto parsed = parse({ "--data", "/tmp/d", "--api-port", "8080", "--token-lifetime", "5", "--no-splash",
        "--demo-password", "secret99", "--log-stdout" });
    ASSERT_FALSE(parsed.isError()) << parsed.error().message;
    // A success may still hold an empty optional, so this must pass before the value is
    // dereferenced below.
    ASSERT_TRUE(parsed.value());
    const auto& options = *parsed.value();
    EXPECT_EQ(options.dataDirectory, "/tmp/d");
    EXPECT_EQ(options.apiPort, 8080);
    // The geo port and the demo account were not given above, so these two checks pin their
    // defaults.
    EXPECT_EQ(options.geoPort, 0);
    EXPECT_EQ(options.tokenLifetimeSeconds, 5);
    EXPECT_FALSE(options.splash);
    EXPECT_TRUE(options.logToStdout);
    EXPECT_EQ(options.demoPassword, "secret99");
    EXPECT_EQ(options.demoAccount, "demo@zelmora.local");
}

TEST(DevServiceOptions, helpAndErrors)
{
    auto help = parse({ "--data", "/tmp/d", "--help" });
    ASSERT_FALSE(help.isError());
    // Help is a success with an empty optional, which a caller can tell from both a refusal and
    // usable options.
    EXPECT_FALSE(help.value());
    const std::vector<std::vector<const char*>> refused = {
        {},                                          // No data folder.
        { "--data" },                                // A value is missing.
        { "--data", "/tmp/d", "--api-port", "70000" }, // Not a port.
        { "--data", "/tmp/d", "--api-port", "8x" },
        { "--data", "/tmp/d", "--token-lifetime", "0" },
        { "--data", "/tmp/d", "--demo-password", "" },
        { "--data", "/tmp/d", "--frobnicate" },
    };
    for (const auto& arguments : refused) {
        // back() on an empty vector is undefined, hence the separate name for the first case.
        SCOPED_TRACE(arguments.empty() ? "none" : arguments.back());
        EXPECT_TRUE(parse(arguments).isError());
    }
}
