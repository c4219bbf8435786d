#pragma once

// Layer animations. An animation added to a layer is copied, runs for its active duration on the
// main run loop's clock and is then removed (unless told to stay) and its delegate told that it
// stopped. Like the platform, an animation does not change the layer's own values: the screens
// set the end value themselves when they want it to stay.

#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

#include <limits>
#include <memory>
#include <variant>

namespace kit::ui {

class Animation;

using AnimationValue = std::variant<std::monostate, double, Point, Size, Rect, AffineTransform, Color>;

enum class MediaTimingFunction { Default, Linear, EaseIn, EaseOut, EaseInEaseOut };
enum class FillMode { Removed, Forwards, Backwards, Both };

class AnimationDelegate {
public:
    virtual ~AnimationDelegate() = default;
    virtual void animationDidStart(Animation&) { }
    virtual void animationDidStop(Animation&, bool /*finished*/) { }
};

class Animation {
public:
    virtual ~Animation() = default;
    // A repeat count that never ends.
    static constexpr double repeatForever = std::numeric_limits<double>::infinity();
    // What a duration of 0 means, as on the platform.
    static constexpr double defaultDuration = 0.25;

    virtual std::shared_ptr<Animation> copy() const = 0;

    double duration() const { return m_duration; }
    void setDuration(double seconds) { m_duration = seconds; }
    // Seconds after adding before it starts.
    double beginTime() const { return m_beginTime; }
    void setBeginTime(double seconds) { m_beginTime = seconds; }
    MediaTimingFunction timingFunction() const { return m_timingFunction; }
    void setTimingFunction(MediaTimingFunction function) { m_timingFunction = function; }
    double repeatCount() const { return m_repeatCount; }
    void setRepeatCount(double count) { m_repeatCount = count; }
    bool autoreverses() const { return m_autoreverses; }
    void setAutoreverses(bool autoreverses) { m_autoreverses = autoreverses; }
    bool isRemovedOnCompletion() const { return m_removedOnCompletion; }
    void setRemovedOnCompletion(bool removed) { m_removedOnCompletion = removed; }
    FillMode fillMode() const { return m_fillMode; }
    void setFillMode(FillMode mode) { m_fillMode = mode; }
    std::shared_ptr<AnimationDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<AnimationDelegate> delegate) { m_delegate = std::move(delegate); }

    // From the start to the end of the last repetition; infinite for a repeat-forever animation.
    double activeDuration() const;

private:
    double m_duration = 0;
    double m_beginTime = 0;
    MediaTimingFunction m_timingFunction = MediaTimingFunction::Default;
    double m_repeatCount = 0;
    bool m_autoreverses = false;
    bool m_removedOnCompletion = true;
    FillMode m_fillMode = FillMode::Removed;
    std::weak_ptr<AnimationDelegate> m_delegate;
};

} // namespace kit::ui
