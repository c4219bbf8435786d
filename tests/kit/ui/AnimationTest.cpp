#include "kit/foundation/RunLoop.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/BasicAnimation.h"
#include "kit/ui/Layer.h"
#include "kit/ui/View.h"

#include <gtest/gtest.h>

using namespace kit::ui;

namespace {

struct AnimationTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<View> view = View::create({ 0, 0, 100, 100 });
    void advance(double seconds) { kit::RunLoop::main().advance(seconds); }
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
