#pragma once

// What the screen shows of an animation added to a view's layer: the value its key path names
// ("opacity", "position", "transform", "transform.rotation.z", "transform.scale", ...) at each
// frame, from its from, to and by values or its key frames, along its timing function, with its
// begin time, repeats, turning back and fill mode. Key paths the screen does not show are left out.

#include "kit/ui/TimingCurve.h"
#include "kit/ui/ViewAnimation.h"

#include <optional>

namespace kit::ui {

class PropertyAnimation;

class ShownLayerAnimation : public ViewAnimation {
public:
    // `animation` is the layer's running copy, added at `addedAt` on the monotonic clock.
    ShownLayerAnimation(std::weak_ptr<View> view, std::shared_ptr<PropertyAnimation> animation, double addedAt);

    // Whether the screen shows changes of this key path.
    static bool isShown(const std::string& keyPath);

    void apply(ShownState& state, double time) const override;

protected:
    double nextChangeOnScreen(double now) const override;
    bool endsBy(double now) const override;

private:
    // Where in one pass (0 to 1) the animation is at `time`; nothing before it starts or after it
    // is over unless it holds its end.
    std::optional<double> progress(double time) const;
    double start() const;
    double end() const;
    bool holdsEnd() const;
    AnimationValue valueAt(double share, const AnimationValue& current) const;

    std::shared_ptr<PropertyAnimation> m_animation;
    double m_addedAt;
    TimingCurve m_curve;
};

} // namespace kit::ui
