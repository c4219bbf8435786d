/*
 * Checks how a View places, orders, finds and lays out its subviews, against values worked out by
 * hand. The trees are small and have no window; frames, order, hit tests and conversions are read
 * right after the change that affects them. Layout passes and image animation depend on time, so
 * those tests drive the main run loop themselves. Several tests change one tree step by step, so
 * their later expectations rest on the earlier edits.
 */
#include "kit/ui/View.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ViewPainter.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace kit::ui;

namespace {

struct ViewTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
};

class LayoutCountingView : public View {
public:
    using View::View;
    // Counts passes and lays out nothing.
    void layoutSubviews() override { ++layouts; }
    int layouts = 0;
};

} // namespace

// The parent grows by 100 across and 60 down, and the flexible parts of each axis take up that
// growth. A flexible width goes from 100 to 200, a flexible height from 50 to 110, a flexible top
// margin from 20 to 80. A flexible bottom margin grows from 30 to 90, which leaves the child's
// frame as it was.
TEST_F(ViewTest, autoresizingSharesTheChangeAmongFlexibleParts)
{
    struct Case {
        const char* name;
        AutoresizingMask mask;
        Rect expected;
    };
    // Child at (10, 20, 100, 50) in a 200 x 100 parent that grows to 300 x 160.
    const Case cases[] = {
        { "fixed", AutoresizingMask::None, { 10, 20, 100, 50 } },
        { "width", AutoresizingMask::FlexibleWidth, { 10, 20, 200, 50 } },
        { "left margin", AutoresizingMask::FlexibleLeftMargin, { 110, 20, 100, 50 } },
        // Margins 10 and 90 share 100 points in proportion: 10 and 90 more.
        { "both margins", AutoresizingMask::FlexibleLeftMargin | AutoresizingMask::FlexibleRightMargin, { 20, 20, 100, 50 } },
        { "width and height", AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight, { 10, 20, 200, 110 } },
        { "bottom margin", AutoresizingMask::FlexibleBottomMargin, { 10, 20, 100, 50 } },
        { "top margin", AutoresizingMask::FlexibleTopMargin, { 10, 80, 100, 50 } },
    };
    // Each case gets a new pair, since resizing changes the child for good. The child has to be in
    // the parent before the parent's frame changes, or there is nothing to resize.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = View::create({ 0, 0, 200, 100 });
        auto child = View::create({ 10, 20, 100, 50 });
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        parent->setFrame({ 0, 0, 300, 160 });
        EXPECT_EQ(child->frame(), c.expected);
    }
}

// Subviews are listed from back to front: index 0 lies lowest and the last one on top.
TEST_F(ViewTest, treeEditsKeepOneSuperviewAndTheRightOrder)
{
    auto root = View::create({ 0, 0, 100, 100 });
    auto a = View::create(), b = View::create(), c = View::create();
    root->addSubview(a);
    root->addSubview(b);
    root->insertSubview(c, 0);
    EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>> { c, a, b }));
    // A view that is already a subview is moved, not listed twice; the same holds for
    // insertSubviewBelow() next.
    root->bringSubviewToFront(c);
    EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>> { a, b, c }));
    root->insertSubviewBelow(c, a);
    EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>> { c, a, b }));

    auto other = View::create();
    other->addSubview(a); // Moving a view takes it from its old superview.
    EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>> { c, b }));
    EXPECT_EQ(a->superview(), other);

    b->setTag(7);
    auto grandchild = View::create();
    grandchild->setTag(9);
    c->addSubview(grandchild);
    // The search goes below the direct subviews, and an unknown tag gives null.
    EXPECT_EQ(root->viewWithTag(9), grandchild);
    EXPECT_EQ(root->viewWithTag(7), b);
    EXPECT_EQ(root->viewWithTag(42), nullptr);

    std::weak_ptr<View> gone = grandchild;
    // Drops the test's own reference, so that the one left is the superview's and removal must
    // free the view.
    grandchild.reset();
    c->subviews().front()->removeFromSuperview();
    EXPECT_TRUE(gone.expired()); // The superview held the only reference.
}

// The point (40, 40) is (20, 20) inside the panel, where back and front both cover 10 to 60. The
// one added last wins, and each step takes the current winner out, so the hit falls to the next
// one below.
TEST_F(ViewTest, hitTestingSkipsHiddenTransparentAndUntouchableViews)
{
    auto root = View::create({ 0, 0, 320, 480 });
    auto panel = View::create({ 20, 20, 200, 200 });
    auto back = View::create({ 10, 10, 50, 50 });
    auto front = View::create({ 10, 10, 50, 50 });
    root->addSubview(panel);
    panel->addSubview(back);
    panel->addSubview(front);
    auto outside = View::create({ 250, 0, 50, 50 }); // Sticks out of the panel.
    panel->addSubview(outside);

    EXPECT_EQ(root->hitTest({ 40, 40 }, nullptr), front);
    front->setHidden(true);
    EXPECT_EQ(root->hitTest({ 40, 40 }, nullptr), back);
    // Not zero, but faint enough to count as unseen.
    back->setAlpha(0.005);
    EXPECT_EQ(root->hitTest({ 40, 40 }, nullptr), panel);
    // Takes the panel's subviews out of reach along with it, so the root is hit.
    panel->setUserInteractionEnabled(false);
    EXPECT_EQ(root->hitTest({ 40, 40 }, nullptr), root);
    panel->setUserInteractionEnabled(true);
    // The point lies within the view that sticks out, which covers x 270 to 320 on the root, but
    // the panel ends at x 220 and is not searched beyond its bounds.
    EXPECT_EQ(root->hitTest({ 280, 30 }, nullptr), root); // Outside the panel's bounds.
    EXPECT_EQ(root->hitTest({ 400, 30 }, nullptr), nullptr);
}

TEST_F(ViewTest, rotatedViewConvertsPointsAndKeepsItsFrame)
{
    // A strip rotated a quarter turn, as a horizontal list made of a vertical one.
    auto root = View::create({ 0, 0, 320, 480 });
    auto strip = View::create();
    // The transform is set before the frame, so the frame describes the turned strip and the
    // bounds come out with the sides swapped: 320 x 80 on the root is 80 x 320 inside.
    strip->setTransform(AffineTransform::makeRotation(-std::numbers::pi / 2));
    strip->setFrame({ 0, 100, 320, 80 });
    root->addSubview(strip);
    EXPECT_EQ(strip->bounds().size, (Size { 80, 320 }));
    EXPECT_EQ(strip->frame(), (Rect { 0, 100, 320, 80 }));

    // The strip's first row (top of its bounds) is at the left end on screen.
    Point topLeftOfFirstRow = strip->convertPointToView({ 0, 0 }, root.get());
    // The strip turns about its centre, (160, 140) on the root and (40, 160) in its bounds. The
    // corner (0, 0) lies (-40, -160) from there, which the turn makes (-160, 40), so it lands on
    // (0, 180). The tolerance is for the sine and cosine, which are not exact.
    EXPECT_NEAR(topLeftOfFirstRow.x, 0, 1e-9);
    EXPECT_NEAR(topLeftOfFirstRow.y, 180, 1e-9);
    Point back = strip->convertPointFromView({ 10, 170 }, root.get());
    EXPECT_NEAR(back.x, 10, 1e-9);
    EXPECT_NEAR(back.y, 10, 1e-9);
    EXPECT_EQ(root->hitTest({ 10, 170 }, nullptr), strip);
}

// A rectangle turned by something other than a quarter turn comes out as the box around all four
// of its corners, from either side of the conversion.
TEST_F(ViewTest, turnedRectanglesConvertToTheBoxAroundTheirCorners)
{
    auto root = View::create({ 0, 0, 320, 480 });
    auto tilted = View::create({ 100, 100, 40, 40 });
    tilted->setTransform(AffineTransform::makeRotation(std::numbers::pi / 4));
    root->addSubview(tilted);
    // About 28.28, so the box around the turned square runs from about 91.72 to 148.28 on both
    // axes, centred on (120, 120).
    double half = 20 * std::numbers::sqrt2; // The turned square reaches this far from its centre.
    struct Case {
        Rect converted;
        Rect expected;
    };
    // The first two cases ask for the same conversion from either end. The third goes the other
    // way with an empty rectangle at the centre, which must stay empty and land on the middle of
    // the bounds.
    const Case cases[] = {
        { tilted->convertRectToView(tilted->bounds(), root.get()), { 120 - half, 120 - half, 2 * half, 2 * half } },
        { root->convertRectFromView(tilted->bounds(), tilted.get()), { 120 - half, 120 - half, 2 * half, 2 * half } },
        { tilted->convertRectFromView({ 120, 120, 0, 0 }, root.get()), { 20, 20, 0, 0 } },
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(c.converted.minX(), c.expected.minX(), 1e-9);
        EXPECT_NEAR(c.converted.minY(), c.expected.minY(), 1e-9);
        EXPECT_NEAR(c.converted.width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(c.converted.height(), c.expected.height(), 1e-9);
    }
}

TEST_F(ViewTest, scrolledBoundsShiftSubviews)
{
    auto root = View::create({ 0, 0, 320, 480 });
    auto content = View::create({ 0, 50, 320, 100 });
    auto row = View::create({ 0, 200, 320, 44 });
    root->addSubview(content);
    content->addSubview(row);
    content->setBounds({ 0, 180, 320, 100 });
    // The row's 200, less the bounds' origin of 180, plus the content's 50 gives 70. The hit test
    // goes the other way: 75 becomes 205, inside the row's 200 to 244.
    EXPECT_EQ(row->convertPointToView({ 0, 0 }, root.get()), (Point { 0, 70 }));
    EXPECT_EQ(root->hitTest({ 5, 75 }, nullptr), row);
}

TEST_F(ViewTest, layoutWaitsForTheRunLoopAndRunsOncePerPass)
{
    auto root = std::make_shared<LayoutCountingView>(Rect { 0, 0, 100, 100 });
    // Clears the layout still due from creation, so that the count starts from a known point.
    kit::RunLoop::main().runUntilIdle();
    int before = root->layouts;
    root->setNeedsLayout();
    root->setFrame({ 0, 0, 200, 100 });
    root->setNeedsLayout();
    // Two requests and a resize have run no layout yet; the run loop then makes one pass of them
    // all.
    EXPECT_EQ(root->layouts, before);
    kit::RunLoop::main().runUntilIdle();
    EXPECT_EQ(root->layouts, before + 1);
    root->setNeedsLayout();
    // Runs the layout due at once, without the run loop.
    root->layoutIfNeeded();
    EXPECT_EQ(root->layouts, before + 2);
}

// An animating image view shows its frames, not its image: a gift whose only frames are its
// picture is drawn while it animates, and its image again once it stops.
TEST_F(ViewTest, anAnimatingImageViewShowsItsFrames)
{
    // Four bytes for each of 10 x 10 pixels, solid red.
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < 100; ++i)
        pixels.insert(pixels.end(), { 255, 0, 0, 255 });
    auto red = std::make_shared<Image>(10, 10, 1, pixels);
    auto view = ImageView::create({ 0, 0, 10, 10 });
    view->setAnimationImages({ red });
    view->setAnimationDuration(0.5);
    // One round of 0.5 s, so advancing the loop by 1 s goes past its end. The view has no image of
    // its own, which is why it shows null before and after.
    view->setAnimationRepeatCount(1);
    EXPECT_EQ(view->shownImage(), nullptr);
    view->startAnimating();
    EXPECT_EQ(view->shownImage(), red);
    EXPECT_EQ(ViewPainter::ofView(*view, 1)->pixelAt(5, 5), (std::array<std::uint8_t, 4> { 255, 0, 0, 255 }));
    kit::RunLoop::main().advance(1);
    EXPECT_EQ(view->shownImage(), nullptr);
}
