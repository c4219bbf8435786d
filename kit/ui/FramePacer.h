#pragma once

// When a display may show its next frame. While the screen keeps changing (a drag, an animation)
// it shows at most one frame a display refresh. A change after a quiet while shows at once, and so
// does one right after a frame that came alone: a caret's blink or the end of an animation a moment
// earlier must not hold back what answers a key or a click by up to a refresh. So at most two
// frames come back to back, and frames are paced from the second on.

#include <limits>

namespace kit::ui {

class FramePacer {
public:
    explicit FramePacer(double interval);

    // The earliest time, on the monotonic clock, at which the next frame may be shown.
    double nextFrameTime() const;
    void frameShown(double now);

private:
    static constexpr double longAgo = -std::numeric_limits<double>::infinity();

    double m_interval;
    double m_lastFrame = longAgo;
    bool m_lastCameAlone = true;
};

} // namespace kit::ui
