#include "kit/ui/TimingCurve.h"

#include <algorithm>
#include <cmath>

namespace kit::ui {

namespace {

// One coordinate of the curve at parameter t, its control values p1 and p2 (the ends are 0 and 1).
double bezier(double p1, double p2, double t)
{
    double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

double slope(double p1, double p2, double t)
{
    double u = 1 - t;
    return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

} // namespace

TimingCurve::TimingCurve(double x1, double y1, double x2, double y2)
    : m_x1(x1)
    , m_y1(y1)
    , m_x2(x2)
    , m_y2(y2)
{
}

TimingCurve TimingCurve::of(AnimationCurve curve)
{
    switch (curve) {
    case AnimationCurve::EaseIn:
        return { 0.42, 0, 1, 1 };
    case AnimationCurve::EaseOut:
        return { 0, 0, 0.58, 1 };
    case AnimationCurve::Linear:
        return { 0, 0, 1, 1 };
    case AnimationCurve::EaseInOut:
        break;
    }
    return { 0.42, 0, 0.58, 1 };
}

TimingCurve TimingCurve::of(MediaTimingFunction function)
{
    switch (function) {
    case MediaTimingFunction::Linear:
        return { 0, 0, 1, 1 };
    case MediaTimingFunction::EaseIn:
        return of(AnimationCurve::EaseIn);
    case MediaTimingFunction::EaseOut:
        return of(AnimationCurve::EaseOut);
    case MediaTimingFunction::EaseInEaseOut:
        return of(AnimationCurve::EaseInOut);
    case MediaTimingFunction::Default:
        break;
    }
    return { 0.25, 0.1, 0.25, 1 };
}

double TimingCurve::progress(double time) const
{
    time = std::clamp(time, 0.0, 1.0);
    if (time == 0 || time == 1 || (m_x1 == m_y1 && m_x2 == m_y2))
        return time; // A straight line keeps time as it is.
    // The parameter whose x is `time`: Newton's steps, bisection where the slope is too flat.
    double t = time;
    for (int step = 0; step < 8; ++step) {
        double error = bezier(m_x1, m_x2, t) - time;
        double d = slope(m_x1, m_x2, t);
        if (std::abs(error) < 1e-7)
            return bezier(m_y1, m_y2, t);
        if (std::abs(d) < 1e-6)
            break;
        t = std::clamp(t - error / d, 0.0, 1.0);
    }
    double low = 0, high = 1;
    t = time;
    for (int step = 0; step < 40; ++step) {
        double x = bezier(m_x1, m_x2, t);
        if (std::abs(x - time) < 1e-7)
            break;
        (x < time ? low : high) = t;
        t = (low + high) / 2;
    }
    return bezier(m_y1, m_y2, t);
}

} // namespace kit::ui
