#include "Common/CircularProgressView.h"

#include "kit/foundation/RunLoop.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/DrawingContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace zelmora;
using kit::ui::Color;

namespace {

struct CircularProgressViewTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<CircularProgressView> ring
        = CircularProgressView::create({ 0, 0, 40, 40 }, Color::lightGrayColor(), Color::redColor(), 4);

    std::vector<kit::ui::draw::StrokePath> strokes()
    {
        kit::ui::DrawingContext context(ring->bounds());
        ring->draw(context);
        std::vector<kit::ui::draw::StrokePath> found;
        for (const auto& command : context.drawingCommands()) {
            if (auto* stroke = std::get_if<kit::ui::draw::StrokePath>(&command))
                found.push_back(*stroke);
        }
        return found;
    }

    // The share of the ring the filled arc covers, read from the drawing: each curve of the arc
    // turns at most a quarter, so the turns between its points add up to the whole sweep.
    double shownFraction()
    {
        auto drawn = strokes();
        if (drawn.size() < 2)
            return 0;
        const auto& elements = drawn[1].path.elements();
        auto angleOf = [](kit::ui::Point p) { return std::atan2(p.y - 20, p.x - 20); };
        double swept = 0;
        double previous = angleOf(elements.front().points[0]);
        for (size_t i = 1; i < elements.size(); ++i) {
            double next = angleOf(elements[i].points[2]);
            swept += std::fmod(next - previous + 4 * std::numbers::pi, 2 * std::numbers::pi);
            previous = next;
        }
        return swept / (2 * std::numbers::pi);
    }
};

} // namespace

TEST_F(CircularProgressViewTest, theFilledArcFollowsTheProgress)
{
    auto empty = strokes();
    ASSERT_EQ(empty.size(), 1u); // Only the track.
    EXPECT_EQ(empty[0].color, Color::lightGrayColor());
    EXPECT_EQ(empty[0].lineWidth, 4);
    auto track = empty[0].path.bounds();
    EXPECT_NEAR(track.width(), 36, 1e-9); // Radius 20 less half the line.

    ring->setProgress(1);
    auto full = strokes();
    ASSERT_EQ(full.size(), 2u);
    EXPECT_EQ(full[1].color, Color::redColor());
    EXPECT_EQ(full[1].path, empty[0].path);

    ring->setProgress(0.25);
    auto quarter = strokes()[1].path.bounds(); // From the top to the right-hand point.
    EXPECT_NEAR(quarter.minX(), 20, 1e-9);
    EXPECT_NEAR(quarter.maxX(), 38, 1e-9);
    EXPECT_NEAR(quarter.minY(), 2, 1e-9);
}

TEST_F(CircularProgressViewTest, loadingSweepsAgainAndAgainUntilEnded)
{
    ring->setHidden(true);
    ring->beginLoading();
    EXPECT_FALSE(ring->isHidden());
    kit::RunLoop::main().advance(0.05 * 10);
    EXPECT_NEAR(shownFraction(), 0.5, 1e-5);
    double highest = 0;
    for (int tick = 0; tick < 12 && shownFraction() != 0; ++tick) {
        highest = std::max(highest, shownFraction());
        kit::RunLoop::main().advance(0.05);
    }
    EXPECT_NEAR(highest, 1.0, 1e-6); // The ring fills completely, then the sweep starts empty again.
    EXPECT_EQ(shownFraction(), 0);
    kit::RunLoop::main().advance(0.05);
    EXPECT_NEAR(shownFraction(), 0.05, 1e-6);

    ring->endLoading();
    EXPECT_TRUE(ring->isHidden());
    EXPECT_EQ(shownFraction(), 0);
    kit::RunLoop::main().advance(1);
    EXPECT_EQ(shownFraction(), 0);
}
