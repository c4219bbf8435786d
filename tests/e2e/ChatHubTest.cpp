#include "tests/e2e/SignedInFixture.h"

#include "tests/e2e/ChatStoreFile.h"

#include "kit/foundation/Localized.h"

#include <algorithm>

namespace e2e {

using ChatHubTest = SignedInFixture;

// Signing in starts the chat link: the demo member's messages kept while the member was away, its
// live message and profile visit, and the customer service's welcome mail all arrive, and tab 1's
// badge counts them with the three unread mails of the demo account.
TEST_F(ChatHubTest, theDemoMembersMessagesArriveAndTheMessagesTabCountsThem)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    // Chat: 2 kept + 1 live + 1 notice + 1 service mail; mail: 3.
    auto badge = inQuotes(kit::localized("tabbar_title_msg")) + " badge=\"8\"";
    EXPECT_TRUE(client->waitForTreeContaining(badge, kReplyTimeout)) << client->diagnostics();

    auto store = chatStore(root() / "Documents");
    ASSERT_TRUE(store) << "no chat store";
    auto rows = storedMessages(*store);
    auto kept = partnerOf(rows, "Write back when you are online :)");
    ASSERT_TRUE(kept) << ::testing::PrintToString(rows);
    EXPECT_NE(*kept, "1");
    EXPECT_EQ(partnerOf(rows, "Hey, you're online too! How is your day going?"), kept);
    bool serviceMail = std::any_of(rows.begin(), rows.end(), [](const std::string& row) { return row.starts_with("1|Welcome"); });
    EXPECT_TRUE(serviceMail) << ::testing::PrintToString(rows);
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
