/*
 * Compares the chat lists on screen with what the chat store on disk holds. Each test signs in,
 * polls the store until the demo member's messages are complete, and takes the expected nickname,
 * latest text and count from those rows. Only then does it open a list, so the screen is checked
 * against settled data rather than fixed names.
 */
#include "tests/e2e/SignedInFixture.h"

#include "tests/e2e/ChatStoreFile.h"

#include "kit/foundation/Localized.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace e2e {

namespace {

constexpr const char* kKeptMessage = "Write back when you are online :)";

// Built only from rows the partner sent, so the last message and the count leave out the member's
// own messages.
struct Partner {
    std::string uid;
    std::string nickName;
    std::string lastMessage;
    long messages = 0;
};

// The demo member once its two waiting messages and its greeting are stored.
std::optional<Partner> demoPartner(const std::filesystem::path& documents)
{
    auto deadline = std::chrono::steady_clock::now() + kReplyTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        auto store = chatStore(documents);
        auto partner = store ? partnerOf(storedMessages(*store), kKeptMessage) : std::nullopt;
        if (partner) {
            // Starts empty in each round; otherwise rows read again would be counted twice.
            Partner found;
            found.uid = *partner;
            for (const auto& row : storedMessages(*store, "friendUid, isAck, friendNickname, content")) {
                // Keeps the rows with isAck 0, the received ones. The bar after the uid also stops
                // a longer uid with the same beginning from matching.
                if (!row.starts_with(*partner + "|0|"))
                    continue;
                // Skips the uid and "|0|": "77|0|Mia|Hello" leaves "Mia|Hello", which splits at
                // its first bar into nickname and text. Further bars stay in the text.
                auto rest = row.substr(partner->size() + 3);
                auto bar = rest.find('|');
                // A row without a nickname must not wipe out one found earlier.
                if (!rest.substr(0, bar).empty())
                    found.nickName = rest.substr(0, bar);
                // Rows come oldest first, so the value left at the end is the latest message.
                found.lastMessage = rest.substr(bar + 1);
                ++found.messages;
            }
            if (found.messages >= 3 && !found.nickName.empty())
                return found;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
}

std::function<bool(const std::string&)> containsAll(std::vector<std::string> texts)
{
    // The texts may stand anywhere and in any order; the lambda keeps its own copy because it is
    // used after this function returns.
    return [texts](const std::string& tree) {
        return std::all_of(texts.begin(), texts.end(),
            [&](const auto& text) { return tree.find(text) != std::string::npos; });
    };
}

} // namespace

using ChatListsTest = SignedInFixture;

// After the demo member has written, the conversation list shows it with its latest message and
// unread count under the members-online entry, which lists the demo member as online.
TEST_F(ChatListsTest, theConversationListShowsTheDemoMembersChatAndWhoIsOnline)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    auto partner = demoPartner(root() / "Documents");
    ASSERT_TRUE(partner) << client->diagnostics();

    ASSERT_TRUE(client->command("open ConversationViewController",
        containsAll({ kit::localized("search_onlineUser"), inQuotes(partner->nickName), inQuotes(partner->lastMessage),
            "draws " + inQuotes(std::to_string(partner->messages)) }),
        kReplyTimeout))
        << client->lastAnswer();
    // Any number of queries may be made, but one without a retcode reads as 0 and fails the check.
    auto asked = m_service->requestsTo("/uic/multiinfoquery.php");
    EXPECT_TRUE(
        std::none_of(asked.begin(), asked.end(), [](const auto& request) { return request.value("retcode", 0) != 1; }));

    // The nickname was already drawn in the conversation list, so "OnlineUserView" is needed to
    // show that the new page is there.
    ASSERT_TRUE(client->command("tap " + kit::localized("search_onlineUser"),
        containsAll({ "OnlineUserView", "draws " + inQuotes(partner->nickName) }), kReplyTimeout))
        << client->lastAnswer();
    EXPECT_EQ(m_service->requestsTo("/geo/getOnlineUser.php").size(), 1u);
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

// The jump code of the chat friends opens the chat home on its friends, the demo member among them.
TEST_F(ChatListsTest, theChatFriendsJumpListsTheDemoMember)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    auto partner = demoPartner(root() / "Documents");
    ASSERT_TRUE(partner) << client->diagnostics();

    ASSERT_TRUE(client->command("jump 703",
        containsAll(
            { kit::localized("Contacts"), kit::localized("chat_friends"), "draws " + inQuotes(partner->nickName) }),
        kReplyTimeout))
        << client->lastAnswer();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
