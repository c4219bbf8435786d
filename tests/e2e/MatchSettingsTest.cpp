#include "tests/e2e/SignedInFixture.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"

namespace e2e {

namespace {

// The member's match settings, wherever the member's folder is.
std::optional<kit::Value> storedMatchSettings(const std::filesystem::path& documents)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(documents)) {
        if (entry.path().filename() == "fateSet.dat")
            return kit::parseJson(fileText(entry.path()));
    }
    return std::nullopt;
}

// Whether the table row showing `label` carries the checkmark in a printed tree.
bool rowChecked(const std::string& tree, const std::string& label)
{
    auto labelAt = tree.find("\"" + label + "\"");
    auto rowAt = tree.rfind("TableViewCell (", labelAt);
    if (labelAt == std::string::npos || rowAt == std::string::npos)
        return false;
    auto rowLine = tree.substr(rowAt, tree.find('\n', rowAt) - rowAt);
    return rowLine.find("accessory=checkmark") != std::string::npos;
}

} // namespace

using MatchSettingsTest = SignedInFixture;

// From the settings list: the member writes an own greeting, saves it into the member's folder and
// finds it chosen and filled in on the next visit.
TEST_F(MatchSettingsTest, theOwnGreetingIsSavedAndShownAgain)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    // The member's own page, which leads to the settings, is not part of this build yet: the settings
    // list opens by name, over a tab whose navigation bar (with "Save") shows.
    client->command("tab 2", contains("Window ("), kReplyTimeout);
    ASSERT_TRUE(
        client->command("open MoreSetViewController", contains(kit::localized("more_match_set")), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->command("tap " + inQuotes(kit::localized("more_match_set")),
        contains(kit::localized("match_custom_set")), kReplyTimeout))
        << client->diagnostics();
    client->command("tap " + inQuotes("  " + kit::localized("match_custom_set")), contains("editing"), kReplyTimeout);
    client->command("type #8031 Hi & hello+you", contains("Hi & hello+you"), kReplyTimeout);
    ASSERT_TRUE(client->command("tap Save", contains(kit::localized("match_success_tip")), kReplyTimeout))
        << client->diagnostics();
    EXPECT_EQ(storedMatchSettings(root() / "Documents"),
        (kit::Value { { "SystemSetting", false }, { "CustomSetting", "Hi & hello+you" } }));

    client->command("back", contains(kit::localized("more_match_set")), kReplyTimeout);
    client->command("tap " + inQuotes(kit::localized("more_match_set")), contains("#8031"), kReplyTimeout);
    EXPECT_NE(client->lastAnswer().find("\"Hi & hello+you\" #8031"), std::string::npos) << client->diagnostics();
    EXPECT_TRUE(rowChecked(client->lastAnswer(), "  " + kit::localized("match_custom_set"))) << client->diagnostics();
    EXPECT_FALSE(rowChecked(client->lastAnswer(), "  " + kit::localized("match_system_set")));
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
