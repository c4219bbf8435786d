#pragma once

// How an animation's progress follows its time: a cubic Bézier from (0, 0) to (1, 1) through two
// control points, as the platform's timing functions and view animation curves are.

#include "kit/ui/Animation.h"
#include "kit/ui/View.h"

namespace kit::ui {

class TimingCurve {
public:
    TimingCurve(double x1, double y1, double x2, double y2);
    static TimingCurve of(AnimationCurve curve);
    static TimingCurve of(MediaTimingFunction function);

    // The progress (0 to 1) at a share of the time (0 to 1).
    double progress(double time) const;

private:
    double m_x1, m_y1, m_x2, m_y2;
};

} // namespace kit::ui
