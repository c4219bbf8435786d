#include "tests/e2e/SignedInFixture.h"

#include "tests/e2e/ChatStoreFile.h"

#include "kit/foundation/Localized.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace e2e {

namespace {

constexpr const char* kChatKeptMessage = "Write back when you are online :)";

// Waits until the member's chat store holds a row that `matches`.
bool storeHolds(const std::filesystem::path& documents, const std::string& columns,
    const std::function<bool(const std::string&)>& matches)
{
    auto deadline = std::chrono::steady_clock::now() + kReplyTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto store = chatStore(documents)) {
            auto rows = storedMessages(*store, columns);
            if (std::any_of(rows.begin(), rows.end(), matches))
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

std::function<bool(const std::string&)> equals(std::string expected)
{
    return [expected](const std::string& row) { return row == expected; };
}

} // namespace

using ChatScreenTest = SignedInFixture;

// With the demo member: the chat opens on the stored history, a text and a photo go out over the
// chat link (the photo through the photo service first), and the demo member's answers arrive.
TEST_F(ChatScreenTest, aTextAndAPhotoReachTheDemoMemberAndItAnswers)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    auto documents = root() / "Documents";
    ASSERT_TRUE(storeHolds(documents, "content", equals(kChatKeptMessage))) << client->diagnostics();
    auto partner = partnerOf(storedMessages(*chatStore(documents)), kChatKeptMessage);
    ASSERT_TRUE(partner);

    ASSERT_TRUE(
        client->command("open ChatViewController " + *partner, contains(kit::localized("chat_record")), kReplyTimeout))
        << client->diagnostics();

    ASSERT_TRUE(client->command(
        "type #1000 Hello from the console", [](const std::string&) { return true; }, kReplyTimeout))
        << client->diagnostics();
    // The tree comes after any error line: the whole answer is there once the screen shows.
    ASSERT_TRUE(client->command("return", contains(kit::localized("chat_record")), kReplyTimeout))
        << client->diagnostics();
    EXPECT_EQ(client->lastAnswer().find("error:"), std::string::npos) << client->lastAnswer(); // The key sent.
    // Acknowledged, so stored as the member's own, then answered by the demo member.
    EXPECT_TRUE(storeHolds(documents, "isAck, msgStatus, content", equals("1|0|Hello from the console")));
    auto answers = [&] {
        auto rows = storedMessages(*chatStore(documents), "friendUid, isAck");
        return std::count(rows.begin(), rows.end(), *partner + "|0");
    };
    auto before = answers();
    EXPECT_TRUE(storeHolds(documents, "friendUid", [&](const std::string&) { return answers() > before; }))
        << client->diagnostics();
    before = answers();

    // The "more" panel's photo key (tag 1) opens the library.
    ASSERT_TRUE(client->command(
        "tap #1011", [](const std::string&) { return true; }, kReplyTimeout));
    ASSERT_TRUE(client->command(
        "tap #1", [](const std::string&) { return true; }, kReplyTimeout));
    // The filter step comes inside the picker; its button keeps the picture.
    ASSERT_TRUE(client->command("pick", contains(kit::localized("orginFilterWithCIContext:")), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->command(
        "tap " + kit::localized("filter_use_photo"), [](const std::string&) { return true; }, kReplyTimeout));

    EXPECT_TRUE(storeHolds(documents, "isAck, msgType, msgStatus", equals("1|6|0"))) << client->diagnostics();
    auto uploads = m_service->requestsTo("/photo/http_tandel_file_upload.php");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].value("retcode", 0), 1);
    EXPECT_TRUE(storeHolds(documents, "friendUid", [&](const std::string&) { return answers() > before; }));
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
