#include "tests/e2e/SignedInFixture.h"

#include "kit/foundation/Localized.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>

namespace e2e {

namespace {

// The signed-in member's chat store, wherever the member's folder is.
std::optional<std::filesystem::path> chatStore(const std::filesystem::path& documents)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(documents)) {
        if (entry.path().filename() == "chat.sqlite")
            return entry.path();
    }
    return std::nullopt;
}

// "friendUid|content" of every stored message, oldest first.
std::vector<std::string> storedMessages(const std::filesystem::path& file)
{
    std::vector<std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "select friendUid, content from chat_log order by createdAt, pk", -1, &statement, nullptr);
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            auto* content = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
            rows.push_back(std::to_string(sqlite3_column_int64(statement, 0)) + "|" + (content ? content : ""));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

// The partner of the first stored message whose text is `content`; nothing when none is stored.
std::optional<std::string> partnerOf(const std::vector<std::string>& rows, const std::string& content)
{
    for (const auto& row : rows) {
        auto bar = row.find('|');
        if (row.substr(bar + 1) == content)
            return row.substr(0, bar);
    }
    return std::nullopt;
}

} // namespace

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
