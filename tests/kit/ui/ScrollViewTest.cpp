/*
 * Puts a ScrollView through drags, releases, inset changes, animated moves and zooms, and checks
 * where its content offset comes to rest. A recorder set as its delegate turns the callbacks into
 * strings, so a test can compare both the calls and their order. Glides and animations end when a
 * test advances the main run loop by settleDuration; until then the view still counts as moving.
 * The fixture shows 400 points of a content 1000 high, so without insets the offset rests between
 * 0 and 600.
 */
#include "kit/foundation/RunLoop.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/ScrollView.h"

#include <gtest/gtest.h>

using namespace kit::ui;

namespace {

struct ScrollRecorder : ScrollViewDelegate {
    std::vector<std::string> calls;
    // Stays null until a test names a view to zoom.
    std::shared_ptr<View> zoomView;
    void scrollViewDidScroll(ScrollView& view) override
    {
        // The cast drops the fraction, so an offset of -30.0 is recorded as "scroll -30".
        calls.push_back("scroll " + std::to_string(int(view.contentOffset().y)));
    }
    void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override
    {
        // The flag goes into the text, so one comparison also tells a release that glides on from
        // one that stops.
        calls.push_back(decelerate ? "didEndDragging decelerate" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { calls.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { calls.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { calls.push_back("didEndScrollingAnimation"); }
    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override { return zoomView; }
    void scrollViewDidEndZooming(ScrollView&, View*, double scale) override
    {
        // std::to_string(3.0) gives "3.000000"; the first three characters leave "3.0".
        calls.push_back("didEndZooming " + std::to_string(scale).substr(0, 3));
    }
};

struct ScrollViewTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<ScrollView> scroll = ScrollView::create({ 0, 0, 320, 400 });
    std::shared_ptr<ScrollRecorder> recorder = std::make_shared<ScrollRecorder>();

    void SetUp() override
    {
        scroll->setContentSize({ 320, 1000 });
        // Attached after the content size is set, so the recording starts with the test's own
        // steps.
        scroll->setDelegate(recorder);
    }
    // Hands over the calls so far and leaves the list empty, so the next check sees just what came
    // later.
    std::vector<std::string> take() { return std::exchange(recorder->calls, {}); }
};

} // namespace

TEST_F(ScrollViewTest, pullPastTheTopBouncesBackAfterRelease)
{
    scroll->beginDragging();
    scroll->dragToContentOffset({ 0, -30 });
    // A drag may leave the range: -70 is kept as it is, though the top is at 0.
    scroll->dragToContentOffset({ 0, -70 });
    EXPECT_TRUE(scroll->isDragging());
    scroll->endDragging();
    EXPECT_EQ(take(), (std::vector<std::string> { "willBeginDragging", "scroll -30", "scroll -70",
                          "didEndDragging decelerate", "willBeginDecelerating" }));
    EXPECT_TRUE(scroll->isDecelerating());

    // Insets set while gliding decide where it rests (a refresh header holding itself open).
    scroll->setContentInset({ 60, 0, 0, 0 });
    // The new top inset moves the resting place from 0 to -60. The single "scroll -60" below also
    // shows that setting the inset did not itself move the gliding content.
    kit::RunLoop::main().advance(ScrollView::settleDuration);
    EXPECT_EQ(take(), (std::vector<std::string> { "scroll -60", "didEndDecelerating" }));
    EXPECT_FALSE(scroll->isDecelerating());
}

TEST_F(ScrollViewTest, releaseInsideTheRangeStopsAtOnceAndPagingSnaps)
{
    scroll->beginDragging();
    scroll->dragToContentOffset({ 0, 120 });
    // 120 lies between 0 and 600, so there is nothing to bounce back from and no deceleration is
    // announced.
    scroll->endDragging();
    EXPECT_EQ(take(), (std::vector<std::string> { "willBeginDragging", "scroll 120", "didEndDragging" }));

    scroll->setPagingEnabled(true);
    scroll->beginDragging();
    // A page is as high as the view, 400 points; 250 is nearer to 400 than to 0, so it snaps
    // forward.
    scroll->dragToContentOffset({ 0, 250 });
    scroll->endDragging();
    kit::RunLoop::main().advance(ScrollView::settleDuration);
    EXPECT_EQ(scroll->contentOffset().y, 400);

    // A glide past the end stops at the last offset that shows content.
    scroll->setPagingEnabled(false);
    scroll->beginDragging();
    // The last offset is 1000 - 400 = 600, however far the release would carry the content.
    scroll->endDragging(Point { 0, 5000 });
    kit::RunLoop::main().advance(ScrollView::settleDuration);
    EXPECT_EQ(scroll->contentOffset().y, 600);
}

TEST_F(ScrollViewTest, narrowerInsetsBringRestingContentBackIntoRange)
{
    // A header that held 60 points open lets go: the content at rest follows to the new top.
    scroll->setContentInset({ 124, 0, 0, 0 });
    scroll->setContentOffset({ 0, -124 });
    // The top of the range moves from -124 to -64 and takes the resting content along. The bottom
    // inset stretches the end to 600 + 49 = 649, which the next step uses.
    scroll->setContentInset({ 64, 0, 49, 0 });
    EXPECT_EQ(scroll->contentOffset().y, -64);
    // Past the end after the bottom room went (a keyboard that went down).
    scroll->setContentOffset({ 0, 649 });
    scroll->setContentInset({ 64, 0, 0, 0 });
    EXPECT_EQ(scroll->contentOffset().y, 600);
    // Wider insets leave content inside the range where it is.
    scroll->setContentInset({ 100, 0, 100, 0 });
    EXPECT_EQ(scroll->contentOffset().y, 600);

    // Content a finger holds, or that glides, stays until it comes to rest.
    scroll->beginDragging();
    scroll->dragToContentOffset({ 0, -150 });
    // The range now starts at 0, yet -150 stays because the drag has not ended.
    scroll->setContentInset({ 0, 0, 0, 0 });
    EXPECT_EQ(scroll->contentOffset().y, -150);
    scroll->endDragging();
    // Set during the glide, this decides the resting place: -10 instead of 0.
    scroll->setContentInset({ 10, 0, 0, 0 });
    EXPECT_EQ(scroll->contentOffset().y, -150);
    kit::RunLoop::main().advance(ScrollView::settleDuration);
    EXPECT_EQ(scroll->contentOffset().y, -10);
}

TEST_F(ScrollViewTest, barInsetsReplaceTheirOwnShareAndKeepTheOwners)
{
    scroll->setContentInset({ 5, 0, 7, 0 }); // The owner's.
    scroll->setContentOffset({ 0, -5 });
    scroll->adjustInsetsForBars(64, 49);
    // The bars' share is added to the owner's: 5 + 64 = 69 and 7 + 49 = 56.
    EXPECT_EQ(scroll->contentInset(), (EdgeInsets { 69, 0, 56, 0 }));
    EXPECT_EQ(scroll->contentOffset().y, -69) << "content resting at its top stays there";
    EXPECT_EQ(scroll->scrollIndicatorInsets().top, 69);

    scroll->setContentOffset({ 0, 300 });
    // The new share replaces the old one, so the top is 5 + 20 = 25; adding to the former total
    // would give 89.
    scroll->adjustInsetsForBars(20, 0); // The navigation bar went away.
    EXPECT_EQ(scroll->contentInset(), (EdgeInsets { 25, 0, 7, 0 }));
    EXPECT_EQ(scroll->contentOffset().y, 300) << "scrolled content is left where it is";
    scroll->adjustInsetsForBars(0, 0);
    EXPECT_EQ(scroll->contentInset(), (EdgeInsets { 5, 0, 7, 0 }));
}

TEST_F(ScrollViewTest, animatedOffsetsAndZoomsEndOnTheRunLoop)
{
    scroll->setContentOffset({ 0, 200 }, true);
    EXPECT_EQ(take(), (std::vector<std::string> { "scroll 200" }));
    scroll->setContentOffset({ 0, 200 }, true); // No move, no animation.
    kit::RunLoop::main().advance(ScrollView::settleDuration);
    // One end call for two requests: the second asked for the offset the view already had.
    EXPECT_EQ(take(), (std::vector<std::string> { "didEndScrollingAnimation" }));

    auto photo = View::create({ 0, 0, 320, 400 });
    scroll->addSubview(photo);
    recorder->zoomView = photo;
    scroll->setMaximumZoomScale(3);
    // The scale is held to the maximum of 3. The content size then follows the zoomed view, 320 x
    // 3 by 400 x 3, and no longer the 1000 points set by the fixture.
    scroll->pinchToZoomScale(5);
    EXPECT_EQ(scroll->zoomScale(), 3);
    EXPECT_EQ(scroll->contentSize(), (Size { 960, 1200 }));
    EXPECT_EQ(photo->frame(), (Rect { 0, 0, 960, 1200 }));
    // Looks at the last call alone, so other calls made during the zoom do not matter here.
    EXPECT_EQ(take().back(), "didEndZooming 3.0");
}
