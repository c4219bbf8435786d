/*
 * Drives the program's window on a virtual X display and holds its pixels against the console's
 * own picture of the same state. SetUp starts the display; a test then launches the program and
 * calls findWindow, which measures the scale that clicks, shot commands and comparisons use. A
 * click takes a view's frame in points from the console's tree and turns it into window pixels. A
 * comparison repeats shot and grab until they agree, then hands that shot and its record to the
 * visual check.
 */
#include "tests/e2e/WindowFixture.h"

#include "tests/e2e/VisualCheck.h"

#include "kit/media/Image.h"
#include "kit/media/ImageEncoder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {

namespace {

// Bounds the whole run of retakes. It is read only between rounds, so a round already begun may
// end later.
constexpr std::chrono::seconds kWindowPixelsTimeout(20);
// The phone's screen, in points.
constexpr double kPhoneWidth = 320;
constexpr double kPhoneHeight = 568;

// Where the window's pixels differ from the picture's; empty when they do not. At a scale where
// the screen ends inside a pixel, that last column or row is partly what lies beyond the screen,
// which the window's kept picture and a fresh one leave differently: only whole pixels count.
std::string differences(const kit::ui::Image& shot, const kit::ui::Image& shown, double scale)
{
    if (shot.pixelWidth() != shown.pixelWidth() || shot.pixelHeight() != shown.pixelHeight())
        return "the window is " + std::to_string(shown.pixelWidth()) + "x" + std::to_string(shown.pixelHeight())
            + " pixels, the picture " + std::to_string(shot.pixelWidth()) + "x" + std::to_string(shot.pixelHeight());
    // At scale 1.71875 the screen is 550 by 976.25 pixels, so row 976 of a 977-row picture is left
    // out. The 1e-9 keeps a product that rounding left just under a whole number from losing a
    // full column.
    int width = std::min(shot.pixelWidth(), static_cast<int>(std::floor(kPhoneWidth * scale + 1e-9)));
    int height = std::min(shot.pixelHeight(), static_cast<int>(std::floor(kPhoneHeight * scale + 1e-9)));
    int count = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            auto a = shot.pixelAt(x, y), b = shown.pixelAt(x, y);
            // Alpha is not compared.
            if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2])
                continue;
            // True only for the first difference; rows are scanned from the top, so it is the
            // topmost, then leftmost one.
            if (count++ == 0)
                firstX = x, firstY = y;
        }
    }
    if (count == 0)
        return {};
    return std::to_string(count) + " pixels differ, the first at " + std::to_string(firstX) + ","
        + std::to_string(firstY);
}

kit::ui::Point centreOfFrame(const kit::ui::Rect& frame)
{
    return { frame.minX() + frame.width() / 2, frame.minY() + frame.height() / 2 };
}

} // namespace

void WindowFixture::SetUp()
{
    SignedInFixture::SetUp();
    // A fatal failure in the base's SetUp returns only from that function, so it has to be asked
    // for here.
    if (HasFatalFailure())
        return;
    m_tools = DesktopTools(m_folder);
    m_screen = std::make_unique<VirtualScreen>(m_folder / "x", m_desktopWidth, m_desktopHeight);
    if (!m_screen->started())
        GTEST_SKIP() << "no window test: xvfb cannot start: " << m_screen->problem();
}

void WindowFixture::TearDown()
{
    m_screen.reset();
    SignedInFixture::TearDown();
}

// The window is the screen at its scale, each side rounded up to whole pixels: the side that had
// to fit the desktop gives the scale exactly.
void WindowFixture::findWindow()
{
    auto window = m_tools.findWindow("Zelmora", kLaunchTimeout);
    // A failed assertion leaves only this function, with m_scale still 0, so callers check
    // HasFatalFailure before they click or compare.
    ASSERT_TRUE(window) << "no window: " << m_tools.problem();
    m_window = *window;
    auto shown = m_tools.grab(m_window);
    ASSERT_TRUE(shown) << m_tools.problem();
    // A window of 550 by 977 gives 1.71875 and about 1.72007: rounding up can only make a quotient
    // too large, so the smaller is the scale.
    m_scale = std::min(shown->pixelWidth() / kPhoneWidth, shown->pixelHeight() / kPhoneHeight);
}

void WindowFixture::clickOn(ConsoleSession& client, const TreeFrames::Matcher& matches, const std::string& what)
{
    // The wait's result is not looked at; after a timeout the search below decides, and its
    // message prints the last answer.
    client.waitForTree([&matches](const std::string& tree) { return TreeFrames::find(tree, matches).has_value(); },
        kReplyTimeout);
    auto frame = TreeFrames::find(client.lastAnswer(), matches);
    ASSERT_TRUE(frame) << "nothing shows " << what << " in\n" << client.lastAnswer();
    // At scale 2 a frame at 10,20 of 100 by 40 points is clicked at pixel 120,80.
    ASSERT_TRUE(m_tools.click(m_window, inPixels(centreOfFrame(*frame)))) << m_tools.problem();
}

void WindowFixture::clickOn(ConsoleSession& client, const std::string& text)
{
    // The text may stand anywhere in a view's line, a class name or placeholder included.
    clickOn(
        client, [&text](const std::string& line, const kit::ui::Rect&) { return line.find(text) != std::string::npos; },
        text);
}

std::string WindowFixture::shotCommand(const std::string& name) const
{
    std::ostringstream command;
    // Seventeen digits carry a double over exactly; the default six would cut 977/568 to 1.72007.
    command.precision(17);
    command << "shot " << (m_folder / (name + ".png")).string() << " " << (m_folder / (name + ".record")).string()
            << " " << m_scale;
    return command.str();
}

void WindowFixture::expectTheWindowShowsTheShot(ConsoleSession& client, const std::string& name,
    const std::string& only)
{
    auto file = m_folder / (name + ".png");
    auto record = m_folder / (name + ".record");
    std::string problem;
    auto deadline = std::chrono::steady_clock::now() + kWindowPixelsTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        client.command(shotCommand(name), contains("wrote"), kReplyTimeout);
        auto shot = kit::ui::Image::imageWithContentsOfFile(file);
        auto shown = m_tools.grab(m_window);
        if (!shot || !shown) {
            problem = !shot ? "the console took no picture: " + client.lastAnswer()
                            : "xwd took none: " + m_tools.problem();
            // Tries again at once, without the pause below; the problem is kept for the final
            // message.
            continue;
        }
        problem = differences(*shot, *shown, m_scale);
        if (problem.empty()) {
            // Findings here are not retried, since the window already matches the picture.
            expectTheVisualCheckPasses(name, *shot, record, only);
            return;
        }
        std::ofstream(m_folder / (name + "-window.png"), std::ios::binary)
            << kit::media::ImageEncoder::pngRepresentation(*shown);
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // Waits for another program's frame.
    }
    ADD_FAILURE() << name << ": " << problem << " (pictures in " << m_folder << ")";
}

void WindowFixture::expectTheStepPassesTheVisualCheck(ConsoleSession& client, const std::string& name)
{
    ASSERT_TRUE(client.command(shotCommand(name), contains("wrote"), kReplyTimeout)) << client.diagnostics();
    auto shot = kit::ui::Image::imageWithContentsOfFile(m_folder / (name + ".png"));
    ASSERT_TRUE(shot) << client.lastAnswer();
    expectTheVisualCheckPasses(name, *shot, m_folder / (name + ".record"));
}

void WindowFixture::expectTheVisualCheckPasses(const std::string& step, const kit::ui::Image& picture,
    const std::filesystem::path& record, const std::string& only)
{
    auto check = VisualCheck::ofSourceTree();
    ASSERT_FALSE(check.isError()) << check.error().message;
    auto recorded = fileText(record);
    // Exceptions are listed by screen, so the check needs the front screen's name.
    auto screen = VisualCheck::frontScreenOf(recorded);
    EXPECT_FALSE(screen.empty()) << step << ": the record names no screen";
    for (const auto& finding : check.value().check(screen, recorded, picture)) {
        // With "seam" given, a "cut" finding is passed over; each finding reported is a failure
        // that lets the test go on.
        if (only.empty() || finding.check == only)
            ADD_FAILURE() << "step " << step << ": " << VisualCheck::describe(finding) << " (pictures in " << m_folder
                          << ")";
    }
}

} // namespace e2e
