/*
 * Drives a pull-to-refresh view, placed to the left of a horizontal strip, through waiting, ready
 * to release, loading and finished. Simulated drags go to the strip, whose delegate passes scroll
 * and release events on to the load view while the offset is zero or negative. The load view
 * reports a started load back to that same delegate, which counts it. The tests read the title,
 * the arrow and the bird, and advance the run loop wherever the strip has to settle first.
 */
#include "Custom/LoadView.h"

#include "Custom/GifImageView.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <numbers>

namespace zelmora {
namespace {

using kit::ui::AffineTransform;
using kit::ui::EdgeInsets;

// The photo strip's side: it forwards scroll events while the strip is at or left of its start.
class StripSide final : public LoadViewProtocol, public kit::ui::ScrollViewDelegate {
public:
    void BeginLoadingData(LoadView&) override { ++loads; }
    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override
    {
        if (scrollView.contentOffset().x <= 0)
            loadView->RefreshScrollViewDidScroll(scrollView);
    }
    void scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool) override
    {
        if (scrollView.contentOffset().x <= 0)
            loadView->RefreshScrollViewDidEndDragging(scrollView);
    }

    std::shared_ptr<LoadView> loadView;
    int loads = 0;
};

// Decoding runs inline, so the bird's frames arrive through the run loop alone.
struct InlineDispatch {
    InlineDispatch() { kit::DispatchQueue::setInlineMode(true); }
    ~InlineDispatch() { kit::DispatchQueue::setInlineMode(false); }
};

class LoadViewTest : public ::testing::Test {
protected:
    LoadViewTest()
    {
        strip->setContentSize({ 1000, 100 });
        strip->setDelegate(side);
        // Has to be in place before the first drag, because the delegate methods go straight
        // through this pointer.
        side->loadView = loadView;
        loadView->setDelegate(side);
        strip->addSubview(loadView);
        kit::RunLoop::main().runUntilIdle(); // The bird's frames.
    }

    // Leaves the run loop alone, so a test can look at the state right after the release and then
    // advance the loop itself to let the strip settle.
    void pullAndRelease(double x)
    {
        strip->beginDragging();
        strip->dragToContentOffset({ x, 0 });
        strip->endDragging();
    }

    std::string title() const { return kit::testing::UiDriver(loadView).findByType<kit::ui::Label>()->text(); }
    // The arrow beside the strip, a picture layer of the view's own.
    std::shared_ptr<kit::ui::Layer> arrow() const
    {
        // The layer is recognised by its picture's name; layers without contents are skipped, and
        // the result is null if none matches.
        for (const auto& layer : loadView->layer().sublayers()) {
            if (layer->contents() && layer->contents()->name() == "Arrow.png")
                return layer;
        }
        return nullptr;
    }
    std::shared_ptr<GifImageView> bird() const { return kit::testing::UiDriver(loadView).findByType<GifImageView>(); }

    kit::testing::UiPlatformReset platform;
    // Must stay declared before loadView: members are built in this order, and the view is created
    // before the constructor body runs, too late to switch decoding to inline there.
    InlineDispatch inlineDispatch;
    std::shared_ptr<kit::ui::ScrollView> strip = kit::ui::ScrollView::create({ 0, 0, 320, 100 });
    // With x = -77 and a width of 77 the view ends exactly where the strip's content begins. It is
    // out of sight at offset 0 and fully visible at -77.
    std::shared_ptr<LoadView> loadView = LoadView::create({ -77, 0, 77, 100 });
    std::shared_ptr<StripSide> side = std::make_shared<StripSide>();
};

TEST_F(LoadViewTest, startsNormalWithAStillBird)
{
    EXPECT_EQ(title(), kit::localized("Pull right to refresh…"));
    ASSERT_TRUE(arrow());
    // In the view's own coordinates, so the arrow starts 13 points beyond its 77-point width.
    // Vertically it is centred: (100 - 40) / 2 = 30.
    EXPECT_EQ(arrow()->frame(), (kit::ui::Rect { 90, 30, 30, 40 }));
    ASSERT_TRUE(bird());
    EXPECT_FALSE(bird()->isAnimating());
    EXPECT_TRUE(bird()->image()); // The first frame.
}

TEST_F(LoadViewTest, loadStartsOnlyWhenReleasedBeyondItsWidth)
{
    // The limit itself is not enough: a release at -77 starts nothing, one at -78 below does.
    pullAndRelease(-77);
    EXPECT_EQ(side->loads, 0);
    EXPECT_EQ(strip->contentInset(), EdgeInsets {});
    kit::RunLoop::main().advance(1);

    strip->beginDragging();
    strip->dragToContentOffset({ -78, 0 });
    EXPECT_EQ(title(), kit::localized("Release to refresh..."));
    EXPECT_EQ(arrow()->affineTransform(), AffineTransform::makeRotation(std::numbers::pi));
    strip->endDragging();
    EXPECT_EQ(side->loads, 1);
    // The inset equals the view's width, which makes -77 the strip's resting start and keeps the
    // view in sight during the load.
    EXPECT_EQ(strip->contentInset(), (EdgeInsets { 0, 77, 0, 0 }));
    EXPECT_EQ(strip->decelerationRate(), 0);
    EXPECT_EQ(title(), kit::localized("Release to refresh...")); // Until the next scroll event.

    kit::RunLoop::main().advance(1); // The strip settles at its new start.
    EXPECT_EQ(strip->contentOffset().x, -77);
    EXPECT_EQ(title(), kit::localized("connect_loading"));
    EXPECT_TRUE(bird()->isAnimating());
    EXPECT_TRUE(arrow()->isHidden());

    pullAndRelease(-120); // Another pull during the load starts nothing.
    EXPECT_EQ(side->loads, 1);
}

TEST_F(LoadViewTest, finishingPutsTheStripBackAndStopsTheBird)
{
    pullAndRelease(-90);
    // Lets the strip settle, which brings the loading title and the running bird, so that
    // finishing has something to undo.
    kit::RunLoop::main().advance(1);
    loadView->RefreshScrollViewDataSourceDidFinishedLoading(*strip);
    EXPECT_EQ(strip->contentInset(), EdgeInsets {});
    EXPECT_EQ(title(), kit::localized("Pull right to refresh…"));
    EXPECT_FALSE(bird()->isAnimating());
    EXPECT_FALSE(arrow()->isHidden());
    EXPECT_EQ(arrow()->affineTransform(), AffineTransform::identity());

    kit::RunLoop::main().advance(1);
    pullAndRelease(-90); // No longer loading: the next pull loads again.
    EXPECT_EQ(side->loads, 2);
}

TEST_F(LoadViewTest, pushedBackBeforeReleaseTurnsTheArrowUprightAgain)
{
    strip->beginDragging();
    strip->dragToContentOffset({ -100, 0 });
    // -40 is short of the 77 points needed, so the title and arrow must go back within the same
    // drag, before any release.
    strip->dragToContentOffset({ -40, 0 });
    EXPECT_EQ(title(), kit::localized("Pull right to refresh…"));
    EXPECT_EQ(arrow()->affineTransform(), AffineTransform::identity());
    strip->endDragging();
    EXPECT_EQ(side->loads, 0);
}

TEST_F(LoadViewTest, ignoresScrollsWhenUnusableOrScrolledDown)
{
    loadView->setIsCanUse(false);
    // Far enough to load if the view were usable, so only the flag can hold it back.
    pullAndRelease(-100);
    EXPECT_EQ(side->loads, 0);
    EXPECT_EQ(title(), kit::localized("Pull right to refresh…"));
    kit::RunLoop::main().advance(1);

    loadView->setIsCanUse(true);
    // Content taller than the strip's 100 points gives it room to scroll vertically. The pull to
    // -100 would be far enough by itself, but the vertical offset of 5 must keep the title
    // unchanged.
    strip->setContentSize({ 1000, 300 });
    strip->beginDragging();
    strip->dragToContentOffset({ -100, 5 });
    EXPECT_EQ(title(), kit::localized("Pull right to refresh…"));
}

} // namespace
} // namespace zelmora
