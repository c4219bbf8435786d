/*
 * Plays finger strokes on lists, a pager and a map, and checks where the content ends up and what
 * the delegates hear. Strokes go through a TouchDispatcher on a plain root view while the tests
 * move time by hand, so the distance between points over the time between them sets the finger's
 * speed. A finger lifted straight after its last move flicks; one that rests first does not.
 * Glides play out as the run loop is advanced past ScrollView::settleDuration.
 */
#include "kit/foundation/RunLoop.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Button.h"
#include "kit/ui/MapView.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/SwipeGestureRecognizer.h"
#include "kit/ui/TouchDispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

using namespace kit::ui;

namespace {

struct Recorder : ScrollViewDelegate {
    std::vector<double> offsets;
    std::vector<std::string> calls;
    // A refresh header: pulled far enough, it opens above the content and keeps its place.
    bool opensHeader = false;
    // What each frame costs on the clock (a screen that draws slowly).
    std::function<void()> frame;
    void scrollViewDidScroll(ScrollView& view) override
    {
        offsets.push_back(view.contentOffset().y);
        if (frame)
            frame();
    }
    void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView& view, bool decelerate) override
    {
        calls.push_back(decelerate ? "didEndDragging decelerate" : "didEndDragging");
        // The inset is set inside the call that ends the drag, so the content settles at -60 and
        // not at 0. A pull that ends at -59 opens nothing.
        if (opensHeader && view.contentOffset().y <= -60)
            view.setContentInset({ 60, 0, 0, 0 });
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { calls.push_back("didEndDecelerating"); }
};

// Members are built in this order: the platform is reset before a view exists, and root stands
// before the dispatcher that takes it.
struct FingerDragTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<View> root = View::create({ 0, 0, 320, 480 });
    std::shared_ptr<ScrollView> list = ScrollView::create({ 0, 0, 320, 400 });
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    TouchDispatcher touches { root };

    void SetUp() override
    {
        // The list is 400 high, so its offset runs from 0 to 1000 - 400 = 600; the content is as
        // wide as the list, which leaves nothing to scroll sideways.
        list->setContentSize({ 320, 1000 });
        list->setDelegate(recorder);
        root->addSubview(list);
    }
    void advance(double seconds) { kit::RunLoop::main().advance(seconds); }
    // A finger down at the first point and through the others, a frame apart.
    void drag(const std::vector<Point>& path, double step = 1.0 / 60)
    {
        // The path needs at least one point. No time passes after the last move, so a test that
        // wants the finger at rest must advance before lifting.
        touches.touchesBegan({ path.front() });
        for (size_t i = 1; i < path.size(); ++i) {
            advance(step);
            touches.touchesMoved({ path[i] });
        }
    }
    // Gives steps + 1 points, both ends included; steps must be above 0. From 390 to 90 in 6 steps
    // the points lie 50 apart, which at drag's default step is 3000 points a second.
    std::vector<Point> vertical(double from, double to, int steps, double x = 160)
    {
        std::vector<Point> path;
        for (int i = 0; i <= steps; ++i)
            path.push_back({ x, from + (to - from) * i / steps });
        return path;
    }
};

} // namespace

TEST_F(FingerDragTest, contentFollowsTheFingerOnceItMovedAndTheButtonUnderItIsLetGo)
{
    auto button = Button::create({ 0, 100, 320, 44 });
    bool pressed = false;
    button->addTarget(ControlEvent::TouchUpInside, [&] { pressed = true; });
    list->addSubview(button);

    drag({ { 160, 120 }, { 160, 115 }, { 160, 100 }, { 160, 60 }, { 160, 20 } });
    // The first 5 points are too few to start a drag. The move to 100 starts it without scrolling,
    // and offsets count from there: 100 - 60 = 40, then 100 - 20 = 80.
    EXPECT_EQ(list->contentOffset(), (Point { 0, 80 })) << "from where the drag began, 10 points on";
    EXPECT_FALSE(button->isHighlighted());
    advance(0.5); // The finger rests before it lifts: nothing carries the content on.
    touches.touchesEnded();
    EXPECT_FALSE(pressed);
    EXPECT_EQ(recorder->calls, (std::vector<std::string> { "willBeginDragging", "didEndDragging" }));
    EXPECT_EQ(recorder->offsets, (std::vector<double> { 40, 80 }));
}

// A list turned on its side (a row of pictures made of a table) scrolls along its own rows: a finger
// moving left across the screen moves down the list's bounds, as up the screen does in a list
// standing upright.
TEST_F(FingerDragTest, aTurnedListScrollsAlongItsOwnRows)
{
    list->removeFromSuperview();
    auto strip = ScrollView::create();
    strip->setTransform(AffineTransform::makeRotation(-std::numbers::pi / 2));
    // The frame is in root's coordinates and set after the turn: 320 by 80 there is 80 wide and
    // 320 high in the strip's own bounds, which suits its content size. The finger's 280 - 200 =
    // 80 points to the left become 80 of y.
    strip->setFrame({ 0, 100, 320, 80 });
    strip->setContentSize({ 80, 1000 });
    root->addSubview(strip);
    drag({ { 300, 140 }, { 295, 140 }, { 280, 140 }, { 240, 140 }, { 200, 140 } });
    EXPECT_EQ(strip->contentOffset(), (Point { 0, 80 }));
    advance(0.5);
    touches.touchesEnded();
}

TEST_F(FingerDragTest, aFlickGlidesFrameByFrameToWhereItsSpeedCarriesTheContent)
{
    drag(vertical(390, 90, 6));
    double released = list->contentOffset().y;
    touches.touchesEnded();
    EXPECT_TRUE(list->isDecelerating());
    recorder->offsets.clear();
    advance(ScrollView::settleDuration + 0.1);

    ASSERT_GT(recorder->offsets.size(), 5u) << "a glide shows on screen as frames";
    EXPECT_TRUE(std::is_sorted(recorder->offsets.begin(), recorder->offsets.end()));
    EXPECT_GT(recorder->offsets.front(), released);
    EXPECT_EQ(recorder->offsets.back(), 600) << "a fast flick stops at the end of the content";
    EXPECT_EQ(recorder->calls.back(), "didEndDecelerating");
    EXPECT_FALSE(list->isDecelerating());
}

// A glide keeps its time however slowly the screen draws: it shows fewer frames, never more time.
TEST_F(FingerDragTest, aGlideOfSlowFramesEndsOnTime)
{
    drag(vertical(390, 90, 6));
    touches.touchesEnded();
    recorder->offsets.clear();
    // Set after the lift, so the drag keeps its even pace and the flick its speed. From here a
    // reported scroll costs 0.1 seconds, and the glide has to skip ahead to end in time.
    recorder->frame = [this] { platform.clock->advance(0.1); };
    advance(ScrollView::settleDuration + 0.1);
    EXPECT_FALSE(list->isDecelerating());
    EXPECT_EQ(recorder->offsets.back(), 600);
    EXPECT_LE(recorder->offsets.size(), 4u);
}

TEST_F(FingerDragTest, pullingPastTheTopFollowsLessAndAHeaderThatOpensKeepsItsPlace)
{
    recorder->opensHeader = true;
    drag(vertical(100, 400, 15));
    double pulled = list->contentOffset().y;
    EXPECT_LT(pulled, -60);
    EXPECT_GT(pulled, -200) << "past its edge the content follows the finger by less and less";
    // Without this rest the lift would come at the speed of the pull.
    advance(0.2);
    touches.touchesEnded();
    advance(ScrollView::settleDuration + 0.1);
    EXPECT_EQ(list->contentOffset().y, -60);

    recorder->opensHeader = false;
    list->setContentInset({});
    drag(vertical(100, 250, 8));
    advance(0.2);
    touches.touchesEnded();
    advance(ScrollView::settleDuration + 0.1);
    EXPECT_EQ(list->contentOffset().y, 0) << "let go, a short pull bounces back";
}

TEST_F(FingerDragTest, aSidewaysSwipeOnARowOfAListGoesToTheRow)
{
    auto row = View::create({ 0, 100, 320, 44 });
    bool swiped = false;
    row->addGestureRecognizer(
        SwipeGestureRecognizer::create(SwipeDirection::Left, [&](GestureRecognizer&) { swiped = true; }));
    list->addSubview(row);

    // The stroke drifts 2 points down while it goes 140 left in 0.04 seconds. The list must not
    // take that for a drag: not even willBeginDragging is heard.
    drag({ { 300, 120 }, { 280, 121 }, { 240, 121 }, { 200, 122 }, { 160, 122 } }, 0.01);
    touches.touchesEnded();
    EXPECT_TRUE(swiped);
    EXPECT_EQ(list->contentOffset(), (Point {}));
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(FingerDragTest, aFlickTurnsOnePageOfAPagerAtMost)
{
    auto pager = ScrollView::create({ 0, 0, 320, 400 });
    pager->setPagingEnabled(true);
    pager->setContentSize({ 320 * 4, 400 });
    list->removeFromSuperview();
    root->addSubview(pager);

    std::vector<Point> path;
    for (int i = 0; i <= 4; ++i)
        path.push_back({ 300.0 - 60 * i, 200 });
    drag(path);
    touches.touchesEnded();
    advance(ScrollView::settleDuration + 0.1);
    // A page is as wide as the pager, 320 points. The finger moves at 60 points a frame, 3600 a
    // second, yet the content stops one page on, with two more to go.
    EXPECT_EQ(pager->contentOffset(), (Point { 320, 0 }));
}

TEST_F(FingerDragTest, theMapFollowsTheFingerAndTellsOfTheNewRegionOnceItLifts)
{
    struct Regions : MapViewDelegate {
        std::vector<std::string> events;
        void regionWillChange(MapView&, bool) override { events.push_back("will"); }
        void regionDidChange(MapView&, bool) override { events.push_back("did"); }
    };
    auto map = MapView::create({ 0, 0, 320, 400 });
    auto regions = std::make_shared<Regions>();
    map->setRegion({ { 30, 120 }, { 1, 2 } }, false);
    // Set after the first region, so the events below come from the finger alone.
    map->setDelegate(regions);
    list->removeFromSuperview();
    root->addSubview(map);

    drag({ { 100, 100 }, { 140, 100 }, { 180, 75 }, { 260, 50 } });
    EXPECT_EQ(regions->events, (std::vector<std::string> { "will" }));
    touches.touchesEnded();
    EXPECT_EQ(regions->events, (std::vector<std::string> { "will", "did" }));
    // 160 points right and 50 up, as panBy would move it: more of the west and the south.
    EXPECT_DOUBLE_EQ(map->centerCoordinate().longitude, 119);
    // The span of 1 by 2 degrees fills 400 by 320 points, so 50 / 400 * 1 = 0.125 of latitude and
    // 160 / 320 * 2 = 1 of longitude. Unlike the list, the map counts the finger's way from its
    // first point.
    EXPECT_DOUBLE_EQ(map->centerCoordinate().latitude, 30 - 0.125);
}

TEST_F(FingerDragTest, twoFingersZoomThePhotoOfAZoomingScrollViewAndNothingElse)
{
    struct Zooming : ScrollViewDelegate {
        std::shared_ptr<View> photo = View::create({ 0, 0, 320, 400 });
        std::vector<double> ended;
        std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override { return photo; }
        void scrollViewDidEndZooming(ScrollView&, View*, double scale) override { ended.push_back(scale); }
    };
    auto zooming = std::make_shared<Zooming>();
    list->setDelegate(zooming);
    list->addSubview(zooming->photo);
    list->setMaximumZoomScale(3);

    auto pinch = [&] {
        touches.touchesBegan({ { 110, 200 }, { 210, 200 } });
        advance(0.05);
        touches.touchesMoved({ { 60, 200 }, { 260, 200 } });
        touches.touchesEnded();
    };
    pinch();
    // The fingers go from 100 to 200 points apart, a scale of 2 and within the limit of 3. The
    // content size is then the photo's 320 by 400 doubled, no longer the list's 320 by 1000.
    EXPECT_DOUBLE_EQ(list->zoomScale(), 2);
    EXPECT_EQ(zooming->ended, (std::vector<double> { 2 }));
    EXPECT_EQ(list->contentSize(), (Size { 640, 800 }));

    list->setMaximumZoomScale(1); // Nothing to zoom: the fingers pass the content by.
    pinch();
    // The lower limit does not pull back a scale already reached, and the second pinch reports no
    // end of zooming.
    EXPECT_DOUBLE_EQ(list->zoomScale(), 2);
    EXPECT_EQ(zooming->ended.size(), 1u);
}
