#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/BasicAnimation.h"
#include "kit/ui/DisplayCycle.h"
#include "kit/ui/FrameAnimation.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/KeyframeAnimation.h"
#include "kit/ui/Layer.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewAnimation.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace kit::ui;

namespace {

struct AnimationTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<View> view = View::create({ 0, 0, 100, 100 });
    void advance(double seconds) { kit::RunLoop::main().advance(seconds); }
    double now() const { return platform.clock->monotonic(); }
    // As a display does before it draws a frame.
    void step() { DisplayCycle::shared().stepAnimations(now()); }
};

// A view on a shown screen, where animations have something to show.
struct ShownAnimationTest : AnimationTest {
    std::shared_ptr<Window> window = Window::create({ 0, 0, 320, 568 });
    void SetUp() override
    {
        window->addSubview(view);
        window->makeKeyAndVisible();
        step();
    }
};

struct StopLog : AnimationDelegate {
    std::vector<std::string> calls;
    void animationDidStart(Animation&) override { calls.push_back("start"); }
    void animationDidStop(Animation&, bool finished) override { calls.push_back(finished ? "finished" : "stopped"); }
};

} // namespace

TEST_F(AnimationTest, blockAppliesAtOnceAndCompletesAfterItsTime)
{
    std::vector<std::string> done;
    View::animateWithDuration(0.3, 0.2, AnimationOptions::CurveLinear, [&] { view->setAlpha(0); },
        [&](bool finished) { done.push_back(finished ? "finished" : "interrupted"); });
    EXPECT_EQ(view->alpha(), 0); // The end state reads at once.
    advance(0.49);
    EXPECT_TRUE(done.empty());
    advance(0.01);
    EXPECT_EQ(done, (std::vector<std::string> { "finished" }));

    View::beginAnimations("move");
    View::setAnimationDuration(1.0);
    View::setAnimationDidStopHandler([&] { done.push_back("stopped"); });
    view->setCenter({ 10, 10 });
    View::commitAnimations();
    EXPECT_EQ(view->center(), (Point { 10, 10 }));
    advance(0.9);
    EXPECT_EQ(done.size(), 1u);
    advance(0.1);
    EXPECT_EQ(done.back(), "stopped");
}

TEST_F(AnimationTest, layerAnimationsRunTheirRepeatsAndStopWhenRemoved)
{
    auto log = std::make_shared<StopLog>();
    auto spin = BasicAnimation::animationWithKeyPath("transform.rotation.z");
    spin->setFromValue(0.0);
    spin->setToValue(3.14159);
    spin->setDuration(0.2);
    spin->setRepeatCount(2);
    spin->setAutoreverses(true);
    spin->setDelegate(log);
    view->layer().addAnimation(spin, "spin");
    EXPECT_EQ(view->layer().animationKeys(), (std::vector<std::string> { "spin" }));
    advance(0.79);
    EXPECT_EQ(log->calls, (std::vector<std::string> { "start" }));
    advance(0.01); // 0.2 s, there and back, twice.
    EXPECT_EQ(log->calls, (std::vector<std::string> { "start", "finished" }));
    EXPECT_EQ(view->layer().animationForKey("spin"), nullptr);

    auto fade = BasicAnimation::animationWithKeyPath("opacity");
    fade->setRepeatCount(Animation::repeatForever);
    fade->setDelegate(log);
    view->layer().addAnimation(fade, "fade");
    advance(100);
    ASSERT_NE(view->layer().animationForKey("fade"), nullptr);
    view->layer().removeAnimationForKey("fade");
    EXPECT_EQ(log->calls.back(), "stopped");

    auto hold = BasicAnimation::animationWithKeyPath("position");
    hold->setRemovedOnCompletion(false);
    view->layer().addAnimation(hold, "hold");
    advance(1);
    EXPECT_NE(view->layer().animationForKey("hold"), nullptr); // Kept, as asked.
}

// What the screen shows of a block's change moves along the block's curve over its delay and
// duration, while the view's own value is the end at once.
TEST_F(ShownAnimationTest, theScreenShowsABlocksChangeMovingAlongItsCurve)
{
    struct Case {
        const char* name;
        double delay;
        AnimationOptions options;
        double at;       // Seconds after the block.
        double expected; // Share of the way.
    };
    const Case cases[] = {
        { "linear, a quarter in", 0, AnimationOptions::CurveLinear, 0.25, 0.25 },
        { "ease in and out, halfway", 0, AnimationOptions::CurveEaseInOut, 0.5, 0.5 },
        { "ease in starts slowly", 0, AnimationOptions::CurveEaseIn, 0.25, 0.09346 },
        { "ease out starts quickly", 0, AnimationOptions::CurveEaseOut, 0.25, 0.37814 },
        { "waiting for its delay", 0.5, AnimationOptions::CurveLinear, 0.4, 0 },
        { "after its delay", 0.5, AnimationOptions::CurveLinear, 0.75, 0.25 },
        { "turning back", 0, AnimationOptions::CurveLinear | AnimationOptions::Autoreverse, 1.25, 0.75 },
        { "repeating", 0, AnimationOptions::CurveLinear | AnimationOptions::Repeat, 2.25, 0.25 },
        { "over", 0, AnimationOptions::CurveLinear, 1, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->setCenter({ 50, 50 });
        view->setAlpha(1);
        step();
        View::animateWithDuration(1, c.delay, c.options,
            [&] {
                view->setCenter({ 150, 50 });
                view->setAlpha(0);
            },
            {});
        EXPECT_EQ(view->center(), (Point { 150, 50 }));
        advance(c.at);
        step();
        auto shown = view->shownState();
        EXPECT_NEAR(shown.center.x, 50 + 100 * c.expected, 0.01);
        EXPECT_NEAR(shown.alpha, 1 - c.expected, 0.0001);
        for (auto animation : view->shownAnimations())
            animation->stop();
    }
}

// A value changed again before an earlier block ends moves on from where the screen shows it.
TEST_F(ShownAnimationTest, aLaterBlockTakesOverFromWhereTheScreenShowsTheView)
{
    View::animateWithDuration(1, 0, AnimationOptions::CurveLinear, [&] { view->setCenter({ 150, 50 }); }, {});
    advance(0.5);
    step();
    View::animateWithDuration(1, 0, AnimationOptions::CurveLinear, [&] { view->setCenter({ 50, 50 }); }, {});
    EXPECT_NEAR(view->shownState().center.x, 100, 0.01); // No jump back to where the first began.
    advance(0.5);
    step();
    EXPECT_NEAR(view->shownState().center.x, 75, 0.01);
    advance(0.5);
    step();
    EXPECT_EQ(view->shownState().center, view->center());
    EXPECT_FALSE(view->hasShownAnimations());
}

// The layer's animations show their key path's value: from and to, by, key frames, a begin time,
// the end held when asked.
TEST_F(ShownAnimationTest, layerAnimationsShowTheirValues)
{
    auto fade = BasicAnimation::animationWithKeyPath("opacity");
    fade->setFromValue(0.0);
    fade->setToValue(1.0);
    fade->setDuration(1);
    fade->setTimingFunction(MediaTimingFunction::Linear);
    view->layer().addAnimation(fade, "fade");
    auto turn = BasicAnimation::animationWithKeyPath("transform.rotation.z");
    turn->setByValue(std::numbers::pi / 2);
    turn->setDuration(1);
    turn->setBeginTime(0.5);
    turn->setTimingFunction(MediaTimingFunction::Linear);
    turn->setRemovedOnCompletion(false);
    turn->setFillMode(FillMode::Forwards);
    view->layer().addAnimation(turn, "turn");
    auto lap = KeyframeAnimation::animationWithKeyPath("position");
    lap->setValues({ Point { 0, 0 }, Point { 100, 0 }, Point { 100, 100 } });
    lap->setKeyTimes({ 0, 0.5, 1 });
    lap->setDuration(2);
    lap->setTimingFunction(MediaTimingFunction::Linear);
    view->layer().addAnimation(lap, "lap");

    advance(0.25);
    step();
    auto shown = view->shownState();
    EXPECT_NEAR(shown.alpha, 0.25, 1e-9);
    EXPECT_TRUE(shown.transform.isIdentity()); // Not begun.
    EXPECT_NEAR(shown.center.x, 25, 1e-9);
    advance(1);
    step();
    shown = view->shownState();
    EXPECT_EQ(shown.alpha, 1); // The fade is over and gone: the view's own alpha.
    EXPECT_NEAR(std::atan2(shown.transform.b, shown.transform.a), std::numbers::pi * 3 / 8, 1e-9);
    EXPECT_NEAR(shown.center.x, 100, 1e-9);
    EXPECT_NEAR(shown.center.y, 25, 1e-9);
    advance(1);
    step();
    shown = view->shownState();
    EXPECT_NEAR(std::atan2(shown.transform.b, shown.transform.a), std::numbers::pi / 2, 1e-9); // Held.
    EXPECT_EQ(shown.center, view->center());
    view->layer().removeAnimationForKey("turn");
    EXPECT_TRUE(view->shownState().transform.isIdentity());
}

// The loop wakes for a frame only while something on the screen moves: never for a still screen,
// a moving view nobody can see, or an animation that is over.
TEST_F(ShownAnimationTest, onlyWhatMovesOnTheScreenWakesTheLoop)
{
    auto& cycle = DisplayCycle::shared();
    EXPECT_EQ(cycle.nextAnimationChange(), FrameAnimation::never);
    View::animateWithDuration(1, 0.5, AnimationOptions::None, [&] { view->setAlpha(0.5); }, {});
    EXPECT_EQ(cycle.nextAnimationChange(), now() + 0.5); // After its delay.
    advance(0.6);
    step();
    EXPECT_EQ(cycle.nextAnimationChange(), now()); // Every frame.
    view->setHidden(true);
    EXPECT_EQ(cycle.nextAnimationChange(), FrameAnimation::never);
    view->setHidden(false);
    advance(1);
    step();
    EXPECT_EQ(cycle.nextAnimationChange(), FrameAnimation::never);
    EXPECT_FALSE(cycle.hasAnimations());

    auto spin = BasicAnimation::animationWithKeyPath("transform.rotation.z");
    spin->setToValue(6.28);
    spin->setRepeatCount(Animation::repeatForever);
    auto elsewhere = View::create({ 0, 0, 10, 10 }); // In no window.
    elsewhere->layer().addAnimation(spin, "spin");
    EXPECT_EQ(cycle.nextAnimationChange(), FrameAnimation::never);
}

// An animating picture shows its frames in turn, and the screen is marked only when the frame
// changes; the loop wakes for the next frame, not for every display refresh.
TEST_F(ShownAnimationTest, anAnimatingPictureShowsItsFramesInTurn)
{
    auto picture = ImageView::create({ 10, 10, 20, 20 });
    window->addSubview(picture);
    std::vector<std::shared_ptr<Image>> frames;
    for (int i = 0; i < 4; ++i)
        frames.push_back(std::make_shared<Image>(2, 2, 1));
    picture->setAnimationImages(frames);
    picture->setAnimationDuration(0.4);
    picture->setAnimationRepeatCount(1);
    picture->startAnimating();
    step();
    (void)DisplayCycle::shared().takeDirtyRegion();
    EXPECT_EQ(picture->shownImage(), frames[0]);
    EXPECT_NEAR(DisplayCycle::shared().nextAnimationChange(), now() + 0.1, 1e-9);
    advance(0.05);
    step();
    EXPECT_TRUE(DisplayCycle::shared().takeDirtyRegion().isEmpty()); // Still the first frame.
    advance(0.1);
    step();
    EXPECT_EQ(picture->shownImage(), frames[1]);
    EXPECT_FALSE(DisplayCycle::shared().takeDirtyRegion().isEmpty());
    advance(0.3);
    step();
    EXPECT_FALSE(picture->isAnimating());
    EXPECT_EQ(picture->shownImage(), nullptr); // No image of its own.
    EXPECT_EQ(DisplayCycle::shared().nextAnimationChange(), FrameAnimation::never);
}

// A spinner steps its brightest spoke round a twelfth of a turn twelve times a second while it
// animates, and lets the loop sleep once it stops.
TEST_F(ShownAnimationTest, aSpinnerTurnsWhileItAnimates)
{
    auto spinner = ActivityIndicatorView::create(ActivityIndicatorViewStyle::Gray);
    window->addSubview(spinner);
    spinner->startAnimating();
    step();
    int first = spinner->leadingSpoke();
    advance(1.0 / 12 + 0.01);
    step();
    EXPECT_EQ(spinner->leadingSpoke(), (first + 1) % ActivityIndicatorView::spokes);
    EXPECT_FALSE(DisplayCycle::shared().takeDirtyRegion().isEmpty());
    advance(1);
    step();
    EXPECT_EQ(spinner->leadingSpoke(), (first + 13) % ActivityIndicatorView::spokes);
    spinner->stopAnimating();
    EXPECT_EQ(DisplayCycle::shared().nextAnimationChange(), FrameAnimation::never);
}
