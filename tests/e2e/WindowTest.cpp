#include "tests/e2e/TreeFrames.h"
#include "tests/e2e/WindowFixture.h"

#include "kit/foundation/Localized.h"
#include "kit/graphics/Font.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <thread>

namespace e2e {

namespace {

// The phone's screen at scale 2 fits this screen whole, so the window shows it pixel for pixel.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1280;
constexpr double kScale = 2;
// Content the bars leave a person to touch, in points.
constexpr double kBelowTheNavigationBar = 64;
constexpr double kAboveTheTabBar = 519;

using Rgb = std::array<std::uint8_t, 3>;
const Rgb kCaretBlue { 0, 122, 255 };
const Rgb kBadgeRed { 255, 59, 48 };
const Rgb kWhite { 255, 255, 255 };

bool holds(const std::string& line, const std::string& text)
{
    return line.find(text) != std::string::npos;
}

// The screen point of the middle of a row of a list turned a quarter turn anticlockwise (its rows
// running left to right), from the list's box on the screen and the row's place in the list as
// the tree gives it (`row` is where TreeFrames puts it, as if the list were not turned).
kit::ui::Point middleOfTurnedRow(const kit::ui::Rect& list, const kit::ui::Rect& row)
{
    double x = row.midX() - list.minX(), y = row.midY() - list.minY(); // In the list's own coordinates.
    double width = list.height(), height = list.width();               // Its bounds, standing.
    return { list.midX() + (y - height / 2), list.midY() - (x - width / 2) };
}

// Of the pixels on a line, how many are not white (the turned list's background).
int inkAlong(const kit::ui::Image& image, kit::ui::Point from, kit::ui::Point to, int steps)
{
    int inked = 0;
    for (int step = 0; step <= steps; ++step) {
        double t = double(step) / steps;
        auto pixel = image.pixelAt(int(from.x + (to.x - from.x) * t), int(from.y + (to.y - from.y) * t));
        inked += pixel[0] < 250 || pixel[1] < 250 || pixel[2] < 250 ? 1 : 0;
    }
    return inked;
}

// Of the pixels inside a rectangle of points, how many are exactly the colour.
int pixelsOf(const kit::ui::Image& image, const kit::ui::Rect& points, const Rgb& colour)
{
    int found = 0;
    for (int y = int(points.minY() * kScale); y < int(points.maxY() * kScale); ++y) {
        for (int x = int(points.minX() * kScale); x < int(points.maxX() * kScale); ++x) {
            if (x < 0 || y < 0 || x >= image.pixelWidth() || y >= image.pixelHeight())
                continue;
            auto pixel = image.pixelAt(x, y);
            found += pixel[0] == colour[0] && pixel[1] == colour[1] && pixel[2] == colour[2] ? 1 : 0;
        }
    }
    return found;
}

// The box of the pixels inside a rectangle of points that are drawn (not near white) and differ from
// the same pixel of `before` (so that a tinted bar showing round a field's corners is left out), in
// pixels; empty when there are none. An emoji may be drawn in greys, as the family ones are now.
kit::ui::Rect inkedBox(const kit::ui::Image& image, const kit::ui::Image& before, const kit::ui::Rect& points)
{
    int left = image.pixelWidth(), right = -1, top = image.pixelHeight(), bottom = -1;
    for (int y = std::max(0, int(points.minY() * kScale));
         y < std::min(image.pixelHeight(), int(points.maxY() * kScale)); ++y) {
        for (int x = std::max(0, int(points.minX() * kScale));
             x < std::min(image.pixelWidth(), int(points.maxX() * kScale)); ++x) {
            auto pixel = image.pixelAt(x, y);
            if (std::min({ pixel[0], pixel[1], pixel[2] }) > 230 || pixel == before.pixelAt(x, y))
                continue;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    if (right < left)
        return {};
    return { double(left), double(top), double(right - left + 1), double(bottom - top + 1) };
}

} // namespace

// On a desktop the phone's screen at scale 2 fits whole.
class WindowTest : public WindowFixture {
protected:
    WindowTest()
        : WindowFixture(kScreenWidth, kScreenHeight)
    {
    }
    void findWindow()
    {
        WindowFixture::findWindow();
        ASSERT_EQ(m_scale, kScale);
    }
};

TEST_F(WindowTest, aPersonSignsInReadsTheMessagesScrollsAndOpensAMemberWithTheMouseAndKeys)
{
    // A shown window redraws only what changed, while a picture draws everything afresh: lists that
    // show "10 minutes ago" would differ from the window once a minute passed. The date stands still.
    auto now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    auto client = launch({ "--window", "--frozen-clock", std::to_string(now) });
    ASSERT_TRUE(client->waitForTreeContaining(kWelcomePageMark, kLaunchTimeout)) << client->diagnostics();
    findWindow();
    ASSERT_FALSE(HasFatalFailure());
    expectTheWindowShowsTheShot(*client, "welcome");

    // Signs in with clicks and typing, as on the phone: the "Me" tab asks for it first.
    auto password = kit::localized("login_password");
    auto tab = [](const std::string& title) {
        return [title = inQuotes(title)](const std::string& line, const kit::ui::Rect&) {
            return holds(line, "TabBarButton (") && holds(line, title);
        };
    };
    clickOn(*client, tab(kit::localized("tabbar_title_more")), "the Me tab");
    ASSERT_TRUE(client->waitForTreeContaining(password, kReplyTimeout)) << client->diagnostics();
    auto accountField = "placeholder=" + inQuotes(kit::localized("login_account"));
    clickOn(*client, accountField);
    ASSERT_TRUE(client->waitForTreeContaining("\" editing", kReplyTimeout)) << client->diagnostics();
    // The focused field shows its caret, blinking: some pictures of the field hold its tinted
    // pixels, others none.
    auto field = TreeFrames::findText(client->lastAnswer(), accountField);
    ASSERT_TRUE(field) << client->lastAnswer();
    int caretShown = 0, caretHidden = 0;
    for (int grab = 0; grab < 20 && !(caretShown && caretHidden); ++grab) {
        auto picture = m_tools.grab(m_window);
        ASSERT_TRUE(picture) << m_tools.problem();
        ++(pixelsOf(*picture, *field, kCaretBlue) > 20 ? caretShown : caretHidden);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    EXPECT_GT(caretShown, 0) << "no caret in the focused field";
    EXPECT_GT(caretHidden, 0) << "the caret did not blink";
    ASSERT_TRUE(m_tools.type(m_window, m_service->demoAccount())) << m_tools.problem();
    ASSERT_TRUE(client->waitForTreeContaining(inQuotes(m_service->demoAccount()), kReplyTimeout))
        << client->diagnostics();
    expectTheStepPassesTheVisualCheck(*client, "typed");
    clickOn(*client, "placeholder=" + inQuotes(password));
    ASSERT_TRUE(client->waitForTreeContaining("editing secure", kReplyTimeout)) << client->diagnostics();
    ASSERT_TRUE(m_tools.type(m_window, m_service->demoPassword())) << m_tools.problem();
    ASSERT_TRUE(m_tools.key(m_window, "Return")) << m_tools.problem();
    ASSERT_TRUE(signedIn(*client, 1)) << client->diagnostics();
    // The messages that arrive after signing in are counted on the messages tab: a red badge with
    // the count in white.
    auto messagesTab = tab(kit::localized("tabbar_title_msg"));
    std::optional<kit::ui::Rect> badged;
    ASSERT_TRUE(client->waitForTree(
        [&messagesTab, &badged](const std::string& tree) {
            badged = TreeFrames::find(tree, [&messagesTab](const std::string& line, const kit::ui::Rect& frame) {
                return messagesTab(line, frame) && holds(line, "badge=\"");
            });
            return badged.has_value();
        },
        kReplyTimeout))
        << client->diagnostics();
    expectTheWindowShowsTheShot(*client, "signed-in");
    auto withBadge = m_tools.grab(m_window);
    ASSERT_TRUE(withBadge) << m_tools.problem();
    kit::ui::Rect badge { badged->midX() + 6, badged->minY() + 2, 40, 18 };
    EXPECT_GT(pixelsOf(*withBadge, badge, kBadgeRed), 200) << "no red badge on the messages tab";
    EXPECT_GT(pixelsOf(*withBadge, badge, kWhite), 4) << "no count in the badge";

    clickOn(*client, tab(kit::localized("tabbar_title_msg")), "the messages tab");
    ASSERT_TRUE(client->waitForTreeContaining("MailInfoView (", kReplyTimeout)) << client->diagnostics();
    // The mails' rows are drawn with their texts, every character from a face that has it.
    auto mail = TreeFrames::findText(client->lastAnswer(), "MailInfoView (");
    ASSERT_TRUE(mail) << client->lastAnswer();
    expectTheWindowShowsTheShot(*client, "messages");
    auto messages = m_tools.grab(m_window);
    ASSERT_TRUE(messages) << m_tools.problem();
    int inked = 0;
    for (double y = mail->minY() + 4; y < mail->maxY() - 4; y += 4)
        inked += inkAlong(*messages, inPixels({ mail->minX(), y }), inPixels({ mail->maxX() - 40, y }), 200);
    EXPECT_GT(inked, 0) << "no text in the first mail's row";
    EXPECT_FALSE(holds(client->errors(), "no face has a glyph")) << client->errors();

    // The members found are more than a screen: a drag moves the list, which rests where it is let go.
    clickOn(*client, tab(kit::localized("tabbar_title_search")), "the search tab");
    ASSERT_TRUE(client->waitForTreeContaining("UserInfoView (", kReplyTimeout)) << client->diagnostics();
    auto list = TreeFrames::findText(client->lastAnswer(), "TableView (");
    ASSERT_TRUE(list) << client->lastAnswer();
    std::vector<kit::ui::Point> path;
    for (int step = 0; step <= 10; ++step)
        path.push_back(inPixels({ list->minX() + list->width() / 2, 450.0 - 25 * step }));
    ASSERT_TRUE(m_tools.drag(m_window, path)) << m_tools.problem();
    ASSERT_TRUE(client->waitForTree(
        [](const std::string& tree) { return holds(tree, "offset=(0,") && !holds(tree, "decelerating"); },
        kReplyTimeout))
        << "the list did not move:\n"
        << client->diagnostics();
    expectTheWindowShowsTheShot(*client, "scrolled");

    // A member in full sight opens on a click.
    std::string member;
    clickOn(
        *client,
        [&member](const std::string& line, const kit::ui::Rect& frame) {
            if (!holds(line, "UserInfoView (") || frame.minY() < kBelowTheNavigationBar
                || frame.maxY() > kAboveTheTabBar)
                return false;
            auto drawn = line.find("draws \"");
            if (drawn == std::string::npos)
                return false;
            auto start = drawn + 6; // The name, in its quotes.
            member = line.substr(start, line.find('"', start + 1) - start + 1);
            return true;
        },
        "a member's row");
    ASSERT_FALSE(member.empty());
    ASSERT_TRUE(client->waitForTree(
        [&member](const std::string& tree) {
            return !holds(tree, "UserInfoView (")
                && TreeFrames::find(tree, [&member](const std::string& line, const kit::ui::Rect&) {
                       return holds(line, "Label (") && holds(line, member);
                   });
        },
        kReplyTimeout))
        << client->diagnostics();
    expectTheWindowShowsTheShot(*client, "member");

    // At the end of the profile, "You may also like" is a list turned on its side: its first
    // member's picture stands upright at the left end (not squashed into a smear), and a click on it
    // opens that member.
    ASSERT_TRUE(client->command("scroll end", contains("UserInfoRecommendView ("), kReplyTimeout))
        << client->diagnostics();
    auto strip = TreeFrames::findText(client->lastAnswer(), "UserInfoRecommendView (");
    std::optional<kit::ui::Rect> firstRow; // The row nearest the top of the list's bounds.
    TreeFrames::find(client->lastAnswer(), [&firstRow](const std::string& line, const kit::ui::Rect& frame) {
        if (holds(line, "TableViewCell (") && holds(line, "transformed")
            && (!firstRow || frame.minY() < firstRow->minY()))
            firstRow = frame;
        return false;
    });
    ASSERT_TRUE(strip && firstRow) << client->lastAnswer();
    expectTheWindowShowsTheShot(*client, "turned-row");
    auto row = middleOfTurnedRow(*strip, *firstRow);
    auto shown = m_tools.grab(m_window);
    ASSERT_TRUE(shown) << m_tools.problem();
    // The picture's middle, across and down: a picture over most of both, not a line of it.
    EXPECT_GT(inkAlong(*shown, inPixels({ row.x - 20, row.y }), inPixels({ row.x + 20, row.y }), 40), 20);
    EXPECT_GT(inkAlong(*shown, inPixels({ row.x, row.y - 20 }), inPixels({ row.x, row.y + 20 }), 40), 20);
    ASSERT_TRUE(m_tools.click(m_window, inPixels(row))) << m_tools.problem();
    ASSERT_TRUE(client->waitForTree(
        [&member](const std::string& tree) {
            return holds(tree, "years")
                && !TreeFrames::find(tree, [&member](const std::string& line, const kit::ui::Rect&) {
                       return holds(line, "Label (") && holds(line, member);
                   });
        },
        kReplyTimeout))
        << "the click on the turned row opened no other member:\n"
        << client->diagnostics();

    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

// Names as members write them, typed into a field of the window: a family of emoji joined by
// zero-width joiners and a flag each drawn as one emoji (not as the four people and two
// letters they are made of), an Arabic name joined from right to left, a letter with a combining
// mark; every character from a face that has it.
TEST_F(WindowTest, namesInEveryScriptAreDrawnShaped)
{
    auto now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    auto client = launchAndSignInFromTheWelcomePage({ "--window", "--frozen-clock", std::to_string(now) });
    ASSERT_FALSE(HasFailure()) << client->diagnostics();
    findWindow();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(client->command("tab 2", contains("UserInfoView ("), kReplyTimeout)) << client->diagnostics();
    const std::string field = inQuotes(kit::localized("search_defalt_placeholder"));
    expectTheWindowShowsTheShot(*client, "search");
    auto empty = m_tools.grab(m_window);
    ASSERT_TRUE(empty) << m_tools.problem();
    const std::string emoji = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466\U0001F1E8\U0001F1F3";
    ASSERT_TRUE(client->command("type " + field + " " + inQuotes(emoji), contains(emoji), kReplyTimeout))
        << client->diagnostics();
    auto typed = TreeFrames::findText(client->lastAnswer(), inQuotes(emoji));
    ASSERT_TRUE(typed) << client->lastAnswer();
    expectTheWindowShowsTheShot(*client, "emoji");
    auto shown = m_tools.grab(m_window);
    ASSERT_TRUE(shown) << m_tools.problem();
    auto drawn = inkedBox(*shown, *empty, *typed);
    ASSERT_GT(drawn.height(), 10) << "no emoji drawn in the field";
    // Laid out as the field lays its text out: two emoji, about two ems, not six pictures.
    auto laidOut = kit::ui::TextMeasurer::sizeOfText(emoji, kit::ui::Font::systemFont(17));
    EXPECT_LT(laidOut.width / 17, 3.5) << "the family and the flag are not two emoji";

    const std::string names = emoji + " \u0644\u064A\u0644\u0649 Zoe\u0308";
    ASSERT_TRUE(client->command("type " + field + " " + inQuotes(names), contains("Zoe"), kReplyTimeout))
        << client->diagnostics();
    expectTheWindowShowsTheShot(*client, "names");
    EXPECT_FALSE(holds(client->errors(), "no face has a glyph")) << client->errors();

    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

// A web page shows the page its host serves (its heading band, its text), never its address, and
// a drag scrolls it as on the phone, the window drawing what a picture of the same state draws.
TEST_F(WindowTest, aWebPageShowsItsContentAndScrollsUnderTheMouse)
{
    auto now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    auto client = launchAndSignInFromTheWelcomePage({ "--window", "--frozen-clock", std::to_string(now) });
    ASSERT_FALSE(HasFailure()) << client->diagnostics();
    findWindow();
    ASSERT_FALSE(HasFatalFailure());

    auto loaded = [](const std::string& tree) {
        return holds(tree, "WebView (") && holds(tree, "file=help") && !holds(tree, "loading");
    };
    ASSERT_TRUE(client->command("open HowToViewController", contains("WebView ("), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->waitForTree(loaded, kReplyTimeout)) << client->diagnostics();
    auto page = TreeFrames::findText(client->lastAnswer(), "WebView (");
    ASSERT_TRUE(page) << client->lastAnswer();
    expectTheWindowShowsTheShot(*client, "web-page");
    auto shown = m_tools.grab(m_window);
    ASSERT_TRUE(shown) << m_tools.problem();
    // The page's heading band in the service's colour, where the address was once printed in grey.
    auto inBand = inPixels({ page->midX(), page->minY() + 10 });
    auto band = shown->pixelAt(int(inBand.x), int(inBand.y));
    EXPECT_GT(band[0], 200);
    EXPECT_LT(band[1], 120);

    std::vector<kit::ui::Point> path;
    for (int step = 0; step <= 10; ++step)
        path.push_back(inPixels({ page->midX(), page->maxY() - 60 - 20.0 * step }));
    ASSERT_TRUE(m_tools.drag(m_window, path)) << m_tools.problem();
    ASSERT_TRUE(client->waitForTree(
        [](const std::string& tree) { return holds(tree, "WebView (") && holds(tree, "offset=(0,"); }, kReplyTimeout))
        << "the page did not scroll:\n"
        << client->diagnostics();
    expectTheWindowShowsTheShot(*client, "web-page-scrolled");

    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
