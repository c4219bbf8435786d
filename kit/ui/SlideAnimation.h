#pragma once

// A view sliding across the screen while it is where it belongs: what the screen shows of it is
// moved by an offset that goes from one value to another over the duration (ease out, as the
// platform's transitions). Navigation pushes and pops and modal presentations slide their screens
// this way.

#include "kit/ui/TimingCurve.h"
#include "kit/ui/ViewAnimation.h"

namespace kit::ui {

class SlideAnimation : public ViewAnimation {
public:
    SlideAnimation(std::weak_ptr<View> view, Point fromOffset, Point toOffset, double start, double duration);

    // A navigation push: the new screen comes in from the right over the old one, which moves a
    // little to the left; a pop, the other way, the leaving screen on top.
    static void navigate(View& leaving, View& coming, bool push, double duration);
    // A modal screen coming up from the bottom, or going down.
    static void presentModally(View& screen, bool present, double duration);

    void apply(ShownState& state, double time) const override;

protected:
    bool slidesViewOnly() const override { return true; }
    double nextChangeOnScreen(double now) const override;
    bool endsBy(double now) const override;

private:
    static void slide(View& view, Point fromOffset, Point toOffset, double duration);

    Point m_fromOffset;
    Point m_toOffset;
    double m_start;
    double m_duration;
    TimingCurve m_curve;
};

} // namespace kit::ui
