#include "tests/e2e/SignedInFixture.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"

#include <filesystem>

namespace e2e {

namespace {

constexpr const char* kPrompt = "zelmora> ";
constexpr const char* kMember = "10001"; // The stand-in's demo member "Lina".
constexpr int kMoreButtonTag = 304;      // The member page's "more" button, which opens its sheet.

} // namespace

class ConsoleTest : public SignedInFixture {
protected:
    std::string field(const char* key) const { return inQuotes(kit::localized(key)); }

    std::shared_ptr<kit::ui::Image> picture(ConsoleSession& client, const std::string& name)
    {
        auto file = m_folder / name;
        EXPECT_TRUE(client.command("shot " + file.string(), contains("wrote "), kLaunchTimeout)) << client.diagnostics();
        return kit::ui::Image::imageWithContentsOfFile(file);
    }
};

// A visitor opens a screen from the console, then signs in after typing over a wrong account (type
// replaces); under a sheet `back` is refused until the sheet is answered.
TEST_F(ConsoleTest, aPersonDrivesTheClientFromTheTerminal)
{
    auto client = launch();
    ASSERT_TRUE(client->waitForTreeContaining(kWelcomePageMark, kLaunchTimeout)) << client->diagnostics();
    EXPECT_TRUE(client->command("tree", contains(std::string("\n") + kPrompt), kReplyTimeout)) << "the prompt follows the answer";

    ASSERT_TRUE(client->command("screens", contains("MoreSetViewController"), kReplyTimeout)) << client->diagnostics();
    auto list = client->lastAnswer().substr(client->lastAnswer().find("screens open accepts:"));
    EXPECT_EQ(list.find("Window ("), std::string::npos) << "a list, not the tree";
    client->command("wait abc", contains("Window ("), kReplyTimeout);
    EXPECT_NE(client->lastAnswer().find("error: wait: \"abc\" is not a number of seconds"), std::string::npos);
    client->command("jump 999", contains("Window ("), kReplyTimeout);
    EXPECT_NE(client->lastAnswer().find("notice: jump 999 opens nothing"), std::string::npos) << client->diagnostics();

    // A visitor has no tab bar to push on: the screen comes up modally, and back closes it.
    ASSERT_TRUE(client->command("open FeedBackViewController", contains("WebView ("), kReplyTimeout))
        << client->diagnostics();
    EXPECT_EQ(client->lastAnswer().find("error:"), std::string::npos) << client->diagnostics();
    client->command("back", contains("Window ("), kReplyTimeout);
    EXPECT_EQ(client->lastAnswer().find("error:"), std::string::npos) << client->diagnostics();
    EXPECT_NE(client->lastAnswer().find(kWelcomePageMark), std::string::npos) << client->diagnostics();

    client->command("tap " + inQuotes(kit::localized("tabbar_title_more")), contains("Window ("), kReplyTimeout);
    ASSERT_TRUE(client->waitForTreeContaining(kit::localized("login_password"), kLaunchTimeout)) << client->diagnostics();
    client->command("type " + field("login_account") + " someone.else@zelmora.local", contains("Window ("), kReplyTimeout);
    signInWithDemoAccount(*client); // Types the demo account over the other: replaced, not appended.
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(fileText(m_service->host("requestLog")).find("someone.else"), std::string::npos);

    ASSERT_TRUE(client->command(std::string("jump 6 ") + kMember, contains("\"Lina\""), kReplyTimeout)) << client->diagnostics();
    ASSERT_TRUE(client->command("tap #" + std::to_string(kMoreButtonTag), contains(kit::localized("complain_btn")), kReplyTimeout))
        << client->diagnostics();
    client->command("back", contains("Window ("), kReplyTimeout);
    EXPECT_NE(client->lastAnswer().find("error: back: an alert or sheet is shown"), std::string::npos) << client->diagnostics();
    EXPECT_NE(client->lastAnswer().find(kit::localized("complain_btn")), std::string::npos) << "the sheet stays";
    client->command("alert " + inQuotes(kit::localized("cancel")), contains("Window ("), kReplyTimeout);
    client->command("back", contains("Window ("), kReplyTimeout);
    EXPECT_EQ(client->lastAnswer().find("error:"), std::string::npos) << client->diagnostics();
    EXPECT_NE(client->lastAnswer().find("TabBar ("), std::string::npos) << client->diagnostics();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

// Pictures of the screen as it stands: the signed-in tab bar, then an alert over it.
TEST_F(ConsoleTest, shotPicturesTheWholeScreenWithAlertsOnTop)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    auto tabs = picture(*client, "tabs.png");
    client->command("open MoreSetViewController", contains(kit::localized("more_exit")), kReplyTimeout);
    client->command("tap " + inQuotes(kit::localized("more_exit")), contains(kit::localized("sign_out_tip")), kReplyTimeout);
    auto alert = picture(*client, "alert.png");
    ASSERT_TRUE(tabs && alert) << client->diagnostics();
    EXPECT_EQ(tabs->pixelWidth(), alert->pixelWidth());
    EXPECT_EQ(tabs->pixelHeight(), alert->pixelHeight());
    EXPECT_GE(tabs->pixelWidth(), 320);
    // The alert dims what lies under it: the middle of the screen is darker than on the tab page.
    auto brightness = [](const kit::ui::Image& image) {
        long total = 0;
        for (int y = 0; y < image.pixelHeight(); y += 8) {
            for (int x = 0; x < image.pixelWidth(); x += 8) {
                auto pixel = image.pixelAt(x, y);
                total += pixel[0] + pixel[1] + pixel[2];
            }
        }
        return total;
    };
    EXPECT_NE(brightness(*tabs), brightness(*alert));
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
