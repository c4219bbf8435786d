#pragma once

// What an animation block shows of one view: each value the block changed moves from what the
// screen showed before the block to the view's own value, along the block's curve, over its
// duration after its delay (showing where it came from until then), repeating or turning back as
// the block's options ask. Content sliding alone (an animated scroll) shows on whole pixels of the
// screen, as the platform places it, so that the display can move its pixels.

#include "kit/ui/TimingCurve.h"
#include "kit/ui/ViewAnimation.h"

namespace kit::ui {

class BlockAnimation : public ViewAnimation {
public:
    enum Values : unsigned {
        Center = 1 << 0,
        BoundsOrigin = 1 << 1,
        BoundsSize = 1 << 2,
        Transform = 1 << 3,
        Alpha = 1 << 4,
        BackgroundColor = 1 << 5,
    };
    struct Timing {
        double start = 0;
        double duration = 0;
        AnimationCurve curve = AnimationCurve::EaseInOut;
        bool repeats = false;
        bool autoreverses = false;
    };

    // The values that differ between what was shown and the view's own.
    static unsigned changedValues(const ShownState& from, const View& view);
    BlockAnimation(std::weak_ptr<View> view, ShownState from, unsigned values, Timing timing);

    unsigned values() const { return m_values; }
    // A newer block animates these from now on.
    void giveUp(unsigned values) { m_values &= ~values; }

    void apply(ShownState& state, double time) const override;

protected:
    bool slidesContentOnly() const override { return m_values == BoundsOrigin; }
    double nextChangeOnScreen(double now) const override;
    bool endsBy(double now) const override;

private:
    // How far along (0 to 1) the values are at `time`.
    double progress(double time) const;

    ShownState m_from;
    unsigned m_values;
    Timing m_timing;
    TimingCurve m_curve;
};

} // namespace kit::ui
