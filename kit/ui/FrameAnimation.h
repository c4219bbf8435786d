#pragma once

// Something on the screen that changes with time by itself (a view moving in an animation block, a
// layer's animation, the frames of an animated picture), stepped by the display cycle at the
// display's rate. Each step moves the cycle's frame time on: an animation marks what it shows just
// before (beforeFrame) and just after (afterFrame), so that the display draws again only what
// moved, and says when it next changes, so that a screen where nothing moves never wakes the loop.

#include <limits>

namespace kit::ui {

class FrameAnimation {
public:
    static constexpr double never = std::numeric_limits<double>::infinity();

    virtual ~FrameAnimation() = default;

    // Marks what it shows at the frame time before the step and after it.
    virtual void beforeFrame() = 0;
    virtual void afterFrame() = 0;
    // The first time after `now` at which what it shows may change, `now` while it moves every
    // frame; never while nothing of it is on the screen or once it is still for good.
    virtual double nextChange(double now) const = 0;
    // Whether it is over at `now`: the cycle lets it go then, and tells it so.
    virtual bool hasEnded(double now) const = 0;
    virtual void didEnd() { }
};

} // namespace kit::ui
