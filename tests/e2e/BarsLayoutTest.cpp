/*
 * Measures on-screen frames within one signed-in session, moving through the search tab, the match
 * tab, the settings and a chat. Each step waits until the console's tree shows the wanted screen,
 * then looks up frames with TreeFrames in that same last answer and compares their edges with
 * fixed bar positions. A missing frame ends the test before its edge is read.
 */
#include "tests/e2e/SignedInFixture.h"
#include "tests/e2e/TreeFrames.h"

#include "kit/foundation/Localized.h"

namespace e2e {

using BarsLayoutTest = SignedInFixture;

// At rest the screens' content lies clear of the bars: the search tab's first categories and its
// "Conditions" button, the first settings row, the chat's messages; the match tab, which keeps the
// status bar free itself, starts right under it.
TEST_F(BarsLayoutTest, atRestNothingLiesUnderTheBars)
{
    // Measured from the top of the screen: the status bar takes 20 and the navigation bar 44 more,
    // so 20 + 44 = 64.
    constexpr double kStatusBarBottom = 20;
    constexpr double kNavigationBarBottom = 64;
    // A table counts as the message list only when it is taller than 200, which passes over lower
    // tables in the same tree.
    auto isMessageList = [](const std::string& line, const kit::ui::Rect& frame) {
        return line.find("TableView (") != std::string::npos && frame.height() > 200;
    };
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());

    // The result is not checked, since the categories can come after the first tree; the wait
    // below decides.
    client->command("tab 2", contains("Window ("), kReplyTimeout);
    ASSERT_TRUE(client->waitForTreeContaining("\"Travel\"", kReplyTimeout)) << client->diagnostics();
    auto category = TreeFrames::findText(client->lastAnswer(), "\"Travel\"");
    ASSERT_TRUE(category);
    EXPECT_GE(category->minY(), kNavigationBarBottom) << "the first row of categories";
    auto conditions = TreeFrames::findText(client->lastAnswer(), inQuotes(kit::localized("search_user_title")));
    auto field = TreeFrames::findText(client->lastAnswer(), "SearchBar (");
    ASSERT_TRUE(conditions && field) << client->lastAnswer();
    EXPECT_FALSE(conditions->intersects(*field)) << "the search field leaves the button free";

    client->command("tab 0", contains("Window ("), kReplyTimeout);
    ASSERT_TRUE(client->waitForTreeContaining("MatchScrollView (", kReplyTimeout)) << client->diagnostics();
    auto deck = TreeFrames::findText(client->lastAnswer(), "MatchScrollView (");
    ASSERT_TRUE(deck);
    // An exact match, unlike the other edges: no offset would give 0, a doubled one 40.
    EXPECT_EQ(deck->minY(), kStatusBarBottom) << "the top offset applied once, not twice";

    client->command("tab 4", contains("Window ("), kReplyTimeout);
    ASSERT_TRUE(client->command("tap " + kit::localized("more_set"),
        contains(inQuotes(kit::localized("more_set_push"))), kReplyTimeout))
        << client->diagnostics();
    auto firstRow = TreeFrames::findText(client->lastAnswer(), inQuotes(kit::localized("more_set_push")));
    ASSERT_TRUE(firstRow);
    EXPECT_GE(firstRow->minY(), kNavigationBarBottom) << "the first settings row";

    ASSERT_TRUE(client->command("open ChatViewController 10001", contains("Window ("), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(
        client->waitForTree([&](const std::string& tree) { return TreeFrames::find(tree, isMessageList).has_value(); },
            kReplyTimeout))
        << client->diagnostics();
    // The wait leaves the tree it accepted as the last answer, so this finds the same list.
    auto messages = TreeFrames::find(client->lastAnswer(), isMessageList);
    ASSERT_TRUE(messages);
    EXPECT_GE(messages->minY(), kNavigationBarBottom) << "messages never scroll under the bars";
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
