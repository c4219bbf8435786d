#pragma once

// The frames of an image view that is animating, stepped by the display cycle: the screen shows
// the frame the time since the view started falls in, and draws the view again only when the frame
// changes. While the view is off the screen it never wakes the loop.

#include "kit/ui/FrameAnimation.h"

#include <memory>

namespace kit::ui {

class ImageView;

class AnimatedImageFrames : public FrameAnimation {
public:
    // Frames of `frameSeconds` each, from `start` on the monotonic clock, `count` of them a cycle;
    // `cycles` of them (0: for ever).
    AnimatedImageFrames(std::weak_ptr<ImageView> view, double start, double frameSeconds, size_t count, int cycles);

    // The frame shown at `time`.
    size_t frameAt(double time) const;

    void beforeFrame() override;
    void afterFrame() override;
    double nextChange(double now) const override;
    bool hasEnded(double now) const override;
    void didEnd() override;

private:
    double end() const;

    std::weak_ptr<ImageView> m_view;
    double m_start;
    double m_frameSeconds;
    size_t m_count;
    int m_cycles;
    size_t m_shownFrame = 0;
};

} // namespace kit::ui
