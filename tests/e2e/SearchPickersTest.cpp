#include "tests/e2e/SignedInFixture.h"

namespace e2e {

using SearchPickersTest = SignedInFixture;

// The school list narrows to the schools whose name holds what the member types, and closes on a
// choice. The profile editor that pushes it is not part of this build yet: it opens by name.
TEST_F(SearchPickersTest, schoolListNarrowsAsTheMemberTypesAndClosesOnAChoice)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    client->command("tab 2", contains("Window ("), kReplyTimeout);
    ASSERT_TRUE(client->command("open SchoolSelectViewController", contains("\"Peking University\""), kReplyTimeout))
        << client->diagnostics();
    EXPECT_NE(client->lastAnswer().find("\"Other school\""), std::string::npos) << client->diagnostics();

    ASSERT_TRUE(client->command("type #120 FUDAN", contains("\"FUDAN\""), kReplyTimeout)) << client->diagnostics();
    EXPECT_NE(client->lastAnswer().find("\"Fudan University\""), std::string::npos) << client->diagnostics();
    EXPECT_EQ(client->lastAnswer().find("\"Peking University\""), std::string::npos) << client->diagnostics();

    client->command("tap " + inQuotes("Fudan University"), contains("Window ("), kReplyTimeout);
    EXPECT_TRUE(client->waitForTree(
        [](const std::string& tree) { return tree.find("\"Fudan University\"") == std::string::npos; }, kReplyTimeout))
        << client->diagnostics();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
