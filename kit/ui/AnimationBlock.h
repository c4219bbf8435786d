#pragma once

// View animation blocks, both forms of the platform: a block with a completion, and
// begin/commit with a did-stop handler. The changes are applied at once, so tests read the end
// state; completions run on the main run loop after the delay and duration, so tests advance the
// clock to see them. Meanwhile the screen shows the changed views moving there (BlockAnimation):
// each view tells the open block what it showed before its first change in it.

#include "kit/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit::ui {

class AnimationBlock {
public:
    // The duration of begin/commit blocks that do not set one.
    static constexpr double defaultDuration = 0.2;

    static void run(double duration, double delay, AnimationOptions options, std::function<void()> animations,
        std::function<void(bool)> completion);

    static void begin(const std::string& animationId);
    static void setDuration(double duration);
    static void setDelay(double delay);
    static void setCurve(AnimationCurve curve);
    static void setDidStopHandler(std::function<void()> handler);
    static void commit();

    static void setEnabled(bool enabled);
    static bool isEnabled();
    static void reset();

    // `view` is about to change a value the block animates (View::willChangeAnimated).
    static void willChange(View& view);
    // Whether changes made now are animated: the screen shows them later, step by step.
    static bool isCollecting();

private:
    struct Changed {
        std::weak_ptr<View> view;
        ShownState before;
    };
    struct Pending {
        std::string id;
        double duration = defaultDuration;
        double delay = 0;
        AnimationCurve curve = AnimationCurve::EaseInOut;
        AnimationOptions options = AnimationOptions::None;
        std::function<void()> didStop;
        std::vector<Changed> changed;
    };
    static std::vector<Pending>& stack();
    static void schedule(double seconds, std::function<void()> task);
    // Shows the block's changes moving on the screen.
    static void animateChanges(const Pending& block);
};

} // namespace kit::ui
