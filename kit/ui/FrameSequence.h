#pragma once

// A view that shows one of a few frames in turn while it runs (an image view cycling through its
// animation images, a spinner turning its spokes), stepped by the display cycle: the screen shows
// the frame the time since the start falls in, and the view is drawn again only when the frame
// changes. While the view is off the screen it never wakes the loop. Its owner removes it from the
// display cycle when the view stops.

#include "kit/ui/FrameAnimation.h"

#include <memory>

namespace kit::ui {

class View;

class FrameSequence : public FrameAnimation {
public:
    // Frames of `frameSeconds` each, from `start` on the monotonic clock, `count` of them a cycle;
    // `cycles` of them (0: for ever), after which the last frame stays.
    FrameSequence(std::weak_ptr<View> view, double start, double frameSeconds, size_t count, int cycles);

    // The frame shown at `time`.
    size_t frameAt(double time) const;

    void beforeFrame() override;
    void afterFrame() override;
    double nextChange(double now) const override;
    bool hasEnded(double now) const override;
    void didEnd() override;

private:
    double end() const;

    std::weak_ptr<View> m_view;
    double m_start;
    double m_frameSeconds;
    size_t m_count;
    int m_cycles;
    size_t m_shownFrame = 0;
};

} // namespace kit::ui
