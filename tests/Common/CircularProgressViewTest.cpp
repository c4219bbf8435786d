#include "Common/CircularProgressView.h"

#include "kit/foundation/RunLoop.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/DrawingContext.h"

#include <gtest/gtest.h>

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
    EXPECT_NEAR(ring->progress(), 0.5, 1e-5);
    float highest = 0;
    for (int tick = 0; tick < 12 && ring->progress() != 0; ++tick) {
        highest = std::max(highest, ring->progress());
        kit::RunLoop::main().advance(0.05);
    }
    EXPECT_GT(highest, 1.0f); // The last step overshoots, then the sweep starts empty again.
    EXPECT_EQ(ring->progress(), 0);
    kit::RunLoop::main().advance(0.05);
    EXPECT_NEAR(ring->progress(), 0.05, 1e-6);

    ring->endLoading();
    EXPECT_TRUE(ring->isHidden());
    EXPECT_EQ(ring->progress(), 0);
    kit::RunLoop::main().advance(1);
    EXPECT_EQ(ring->progress(), 0);
}
