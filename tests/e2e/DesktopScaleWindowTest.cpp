#include "tests/e2e/TreeFrames.h"
#include "tests/e2e/WindowFixture.h"

#include "kit/foundation/Localized.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

namespace e2e {

namespace {

// A desktop of 1280 by 1024 pixels: the phone's screen at scale 2 is too tall for it, and the
// window shows it smaller, at a scale that is not whole (about 1.72), as ./run.sh's window there.
constexpr int kDesktopWidth = 1280;
constexpr int kDesktopHeight = 1024;

// Where a map shows, as the tree prints it: "region=LAT,LNG span=LAT,LNG".
struct ShownRegion {
    double latitude = 0, longitude = 0, latitudeSpan = 0, longitudeSpan = 0;

    // The place under a point of the map of `size` points, as the map lays itself out.
    std::pair<double, double> placeAt(kit::ui::Point point, kit::ui::Size size) const
    {
        return { latitude + latitudeSpan / 2 - point.y / size.height * latitudeSpan,
            longitude - longitudeSpan / 2 + point.x / size.width * longitudeSpan };
    }
};

std::optional<ShownRegion> shownRegionIn(const std::string& tree)
{
    auto at = tree.find("region=", tree.find("MapView ("));
    ShownRegion region;
    if (at == std::string::npos
        || std::sscanf(tree.c_str() + at, "region=%lf,%lf span=%lf,%lf", &region.latitude, &region.longitude,
               &region.latitudeSpan, &region.longitudeSpan)
            != 4)
        return std::nullopt;
    return region;
}

} // namespace

class DesktopScaleWindowTest : public WindowFixture {
protected:
    DesktopScaleWindowTest()
        : WindowFixture(kDesktopWidth, kDesktopHeight)
    {
    }

    // The date stands still, so that times shown ("10 minutes ago") stay what the window drew.
    std::unique_ptr<ConsoleSession> launchWithTheWindow()
    {
        auto now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        auto client = launchAndSignInFromTheWelcomePage(
            { "--window", "--frozen-clock", std::to_string(now), "--location", m_service->demoLocation() });
        if (HasFailure())
            return client;
        findWindow();
        std::cout << "the window's scale: " << m_scale << "\n";
        EXPECT_LT(m_scale, 1.8);
        EXPECT_GT(m_scale, 1.6);
        return client;
    }

    // The tiles of one zoom the window's map asked the stand-in for.
    size_t tilesAskedAt(int zoom) const
    {
        size_t asked = 0;
        for (const auto& request : m_service->requests())
            asked += request.value("path", "").starts_with("/tiles/" + std::to_string(zoom) + "/") ? 1 : 0;
        return asked;
    }
};

// A pinch (a drag with Ctrl held) and a double click zoom the member map about their point, as two
// fingers and a double tap do on the phone, and the map shows the stand-in's tiles of each zoom.
TEST_F(DesktopScaleWindowTest, aPinchAndADoubleClickZoomTheMapAboutTheirPoint)
{
    auto client = launchWithTheWindow();
    ASSERT_FALSE(HasFailure()) << client->diagnostics();
    ASSERT_TRUE(client->command("jump 501", contains("MapAnnotationView ("), kReplyTimeout)) << client->diagnostics();
    auto map = TreeFrames::findText(client->lastAnswer(), "MapView (");
    auto start = shownRegionIn(client->lastAnswer());
    ASSERT_TRUE(map && start) << client->lastAnswer();
    EXPECT_NEAR(start->longitudeSpan, 0.05, 1e-9);

    // The fingers start 50 points either side of the press, at the map's middle, and spread to
    // 100 points either side: twice as far apart.
    kit::ui::Point middle { map->midX(), map->minY() + 150 };
    std::vector<kit::ui::Point> path;
    for (int step = 0; step <= 10; ++step)
        path.push_back(inPixels({ middle.x + 5.0 * step, middle.y }));
    ASSERT_TRUE(m_tools.pinch(m_window, path)) << m_tools.problem();
    std::optional<ShownRegion> pinched;
    ASSERT_TRUE(client->waitForTree(
        [&pinched](const std::string& tree) {
            pinched = shownRegionIn(tree);
            return pinched && pinched->longitudeSpan < 0.04;
        },
        kReplyTimeout))
        << "the pinch did not zoom the map:\n"
        << client->diagnostics();
    std::cout << "span before the pinch: " << start->longitudeSpan << ", after: " << pinched->longitudeSpan << "\n";
    EXPECT_NEAR(pinched->longitudeSpan, 0.025, 0.0015);
    kit::ui::Point inMap { middle.x - map->minX(), middle.y - map->minY() };
    auto held = start->placeAt(inMap, map->size), still = pinched->placeAt(inMap, map->size);
    EXPECT_NEAR(still.first, held.first, 0.0005) << "the place under the pinch stays there";
    EXPECT_NEAR(still.second, held.second, 0.0005);

    // Somewhere no pin is, which a click would open.
    std::vector<kit::ui::Rect> pins;
    TreeFrames::find(client->lastAnswer(), [&pins](const std::string& line, const kit::ui::Rect& frame) {
        if (line.find("MapAnnotationView (") != std::string::npos)
            pins.push_back(frame.insetBy(-10, -10));
        return false;
    });
    std::optional<kit::ui::Point> tapped;
    for (double y = 100; y < 460 && !tapped; y += 40) { // Between the bars.
        for (double x = 40; x < 300 && !tapped; x += 40) {
            kit::ui::Point point { map->minX() + x, map->minY() + y };
            if (std::none_of(pins.begin(), pins.end(),
                    [&point](const kit::ui::Rect& pin) { return pin.contains(point); }))
                tapped = point;
        }
    }
    ASSERT_TRUE(tapped) << "pins all over the map";
    ASSERT_TRUE(m_tools.doubleClick(m_window, inPixels(*tapped))) << m_tools.problem();
    std::optional<ShownRegion> doubled;
    ASSERT_TRUE(client->waitForTree(
        [&doubled, &pinched](const std::string& tree) {
            doubled = shownRegionIn(tree);
            return doubled && doubled->longitudeSpan < pinched->longitudeSpan * 0.75;
        },
        kReplyTimeout))
        << "the double click did not zoom the map:\n"
        << client->diagnostics();
    std::cout << "span before the double click: " << pinched->longitudeSpan << ", after: " << doubled->longitudeSpan
              << "\n";
    EXPECT_NEAR(doubled->longitudeSpan, pinched->longitudeSpan / 2, 1e-5);
    kit::ui::Point tappedInMap { tapped->x - map->minX(), tapped->y - map->minY() };
    held = pinched->placeAt(tappedInMap, map->size);
    still = doubled->placeAt(tappedInMap, map->size);
    EXPECT_NEAR(still.first, held.first, 0.0002) << "the place under the double click stays there";
    EXPECT_NEAR(still.second, held.second, 0.0002);

    // The zooms of 0.05, 0.025 and 0.0125 degrees across 320 points show tiles of zooms 13, 14, 15.
    ASSERT_TRUE(client->waitForTree([this](const std::string&) { return tilesAskedAt(15) > 0; }, kReplyTimeout))
        << "no tiles of the closer zoom";
    EXPECT_GT(tilesAskedAt(14), 0u);
    expectTheWindowShowsTheShot(*client, "map-zoomed");
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

// Pictures stretched by their caps (the settings' "Sign out" button, chat bubbles, the chat's text
// field) show no seam where their pieces join at the window's scale, which is not whole.
TEST_F(DesktopScaleWindowTest, stretchedPicturesShowNoSeamsAtTheWindowsScale)
{
    auto client = launchWithTheWindow();
    ASSERT_FALSE(HasFailure()) << client->diagnostics();

    ASSERT_TRUE(client->command("open MoreSetViewController", contains(kit::localized("more_exit")), kReplyTimeout))
        << client->diagnostics();
    ASSERT_TRUE(client->command("scroll end", contains(kit::localized("more_exit")), kReplyTimeout))
        << client->diagnostics();
    // At the list's end a row stands half under the bar, its text read against the bar by the
    // contrast check: only seams are looked for there.
    expectTheWindowShowsTheShot(*client, "settings", "seam");
    EXPECT_NE(fileText(m_folder / "settings.record").find("image=btn_normal"), std::string::npos)
        << "the sign-out button is a stretched picture the check looks at";

    ASSERT_TRUE(
        client->command("open ChatViewController " + m_service->demoMember(), contains("ChatView"), kReplyTimeout))
        << client->diagnostics();
    expectTheWindowShowsTheShot(*client, "chat");
    auto record = fileText(m_folder / "chat.record");
    EXPECT_NE(record.find("stretched\t"), std::string::npos) << record;
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
