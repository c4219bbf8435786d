#include "kit/ui/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kit::ui;

namespace {

constexpr double kInterval = 0.016;

// Shows a frame whenever one is asked for and allowed, as a display does, and returns when each
// came: a frame asked for too early waits for its time.
std::vector<double> framesFor(const std::vector<double>& asked)
{
    FramePacer pacer(kInterval);
    std::vector<double> shown;
    for (double at : asked) {
        double when = std::max(at, pacer.nextFrameTime());
        pacer.frameShown(when);
        shown.push_back(when);
    }
    return shown;
}

} // namespace

// The answer to a key right after a caret's blink shows at once; a screen that keeps changing gets
// a frame a refresh, from its second frame on.
TEST(FramePacerTest, framesComeAtOnceAfterALoneFrameAndOneARefreshWhileChangesKeepComing)
{
    struct Case {
        const char* name;
        std::vector<double> asked, shown;
    };
    const Case cases[] = {
        { "a first frame", { 5.0 }, { 5.0 } },
        { "a key 2 ms after a caret's blink", { 5.0, 5.002 }, { 5.0, 5.002 } },
        { "a key after a quiet while", { 5.0, 6.0 }, { 5.0, 6.0 } },
        { "a drag's moves", { 5.0, 5.001, 5.002, 5.003 }, { 5.0, 5.001, 5.017, 5.033 } },
        { "an animation a refresh apart", { 5.0, 5.016, 5.032 }, { 5.0, 5.016, 5.032 } },
        { "a key during an animation", { 5.0, 5.016, 5.020 }, { 5.0, 5.016, 5.032 } },
        { "a key right after an animation's last step", { 5.0, 5.016, 5.032, 5.034 }, { 5.0, 5.016, 5.032, 5.048 } },
    };
    for (const auto& c : cases) {
        auto shown = framesFor(c.asked);
        ASSERT_EQ(shown.size(), c.shown.size()) << c.name;
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_NEAR(shown[i], c.shown[i], 1e-9) << c.name << ", frame " << i;
    }
}
