#pragma once

// The display cycle of the platform, run on the main run loop: views that asked for layout (or
// display) are laid out together on the next turn of the loop, from the root of each tree down.
// It also keeps the part of the screen that changed since a display last drew it (geometry, the
// tree, colours, texts, images, a control's state), so that a display draws again only there and
// only then. Views mark it (View::screenChanged, View::placementChanged) when they change where
// the screen can show them.
//
// Things that move by themselves (FrameAnimation) are stepped by the cycle: a display calls
// stepAnimations() before it draws, and wakes for the next frame only when one of them will change.
// The frame time is the time of the last step: what the screen shows of an animation is its state at
// that time, so that the marks of a step and the picture drawn after it agree.

#include "kit/ui/DirtyRegion.h"

#include <memory>
#include <utility>
#include <vector>

namespace kit::ui {

class FrameAnimation;
class View;

class DisplayCycle {
public:
    static DisplayCycle& shared();

    void schedule(const std::shared_ptr<View>& view);
    // Lays out every tree that waits for it now.
    void runPass();
    void reset();

    // A rectangle of the screen, in points, shows something new.
    void markDirty(const Rect& rect) { m_dirty.add(rect); }
    // A rectangle of the screen showed, before the moves marked so far, what it shows no more.
    void markDirtyBeforeMoves(const Rect& rect) { m_dirty.addBeforeMoves(rect); }
    // What `area` of the screen shows slides by `offset` points, unchanged otherwise (content
    // scrolled in a clipping view); false when it must be marked as drawn again instead.
    bool markMoved(const Rect& area, Point offset) { return m_dirty.addMove(area, offset); }
    // Everything on the screen may have changed (a display that lost its pixels, a new screen).
    void markAllDirty() { m_dirty.addAll(); }
    const DirtyRegion& dirtyRegion() const { return m_dirty; }
    // What changed since the last call; clears the marks.
    DirtyRegion takeDirtyRegion() { return std::exchange(m_dirty, DirtyRegion {}); }

    // The display's frames a second, and the seconds between two frames.
    static constexpr double framesPerSecond = 60;
    static constexpr double frameInterval = 1 / framesPerSecond;

    void addAnimation(std::shared_ptr<FrameAnimation> animation);
    void removeAnimation(const FrameAnimation* animation);
    // Moves the frame time on to `now` (never back), marking what the animations change on the way,
    // and lets go of those that ended.
    void stepAnimations(double now);
    double frameTime() const { return m_frameTime; }
    // When an animation next changes the screen after the frame time; FrameAnimation::never if none.
    double nextAnimationChange() const;
    bool hasAnimations() const { return !m_animations.empty(); }
    // Whether a display steps the animations as it shows its frames: a picture of the screen shows
    // what the display shows then, rather than stepping on by itself.
    bool isShownOnDisplay() const { return m_shownOnDisplay; }
    void setShownOnDisplay(bool shown) { m_shownOnDisplay = shown; }

private:
    void dropEnded(double now);

    std::vector<std::weak_ptr<View>> m_pending;
    std::vector<std::shared_ptr<FrameAnimation>> m_animations;
    double m_frameTime = 0;
    bool m_shownOnDisplay = false;
    DirtyRegion m_dirty = allDirty(); // Nothing is on a display yet.

    static DirtyRegion allDirty();
};

} // namespace kit::ui
