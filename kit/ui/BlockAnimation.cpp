/*
 * Works out what a view shows at a given time while a block animates it. changedValues() picks the
 * values that differ, progress() turns the time into a share along the curve, and apply() mixes
 * the old values with those already in the state it is given, which are the target. Values given
 * up to a newer block are left untouched, and an animation with none left has ended.
 */
#include "kit/ui/BlockAnimation.h"

#include "kit/ui/ContentMove.h"
#include "kit/ui/Interpolation.h"

#include <cmath>

namespace kit::ui {

unsigned BlockAnimation::changedValues(const ShownState& from, const View& view)
{
    unsigned values = 0;
    if (from.center != view.center())
        values |= Center;
    if (from.bounds.origin != view.bounds().origin)
        values |= BoundsOrigin;
    if (from.bounds.size != view.bounds().size)
        values |= BoundsSize;
    if (from.transform != view.transform())
        values |= Transform;
    if (from.alpha != view.alpha())
        values |= Alpha;
    if (!(from.backgroundColor == view.backgroundColor()))
        values |= BackgroundColor;
    return values;
}

BlockAnimation::BlockAnimation(std::weak_ptr<View> view, ShownState from, unsigned values, Timing timing)
    : ViewAnimation(std::move(view))
    , m_from(std::move(from))
    , m_values(values)
    , m_timing(timing)
    , m_curve(TimingCurve::of(timing.curve))
{
}

double BlockAnimation::progress(double time) const
{
    double elapsed = time - m_timing.start;
    if (elapsed <= 0)
        return 0;
    double duration = m_timing.duration;
    double cycle = duration * (m_timing.autoreverses ? 2 : 1);
    // A zero duration without repeats also returns here, before the division below.
    if (!m_timing.repeats && elapsed >= cycle)
        return 1; // Over: the view's own values, also after turning back.
    // With a duration of 2 that turns back, a cycle lasts 4: an elapsed time of 3 lies 1 from the
    // cycle's end, so the share is the curve's at 0.5.
    double within = std::fmod(elapsed, cycle);
    if (within > duration)
        within = cycle - within;
    return m_curve.progress(within / duration);
}

void BlockAnimation::apply(ShownState& state, double time) const
{
    double share = progress(time);
    // The state already holds the final values, so there is nothing to mix.
    if (share >= 1)
        return;
    if (m_values & Center)
        state.center = Interpolation::mix(m_from.center, state.center, share);
    if (m_values & BoundsOrigin)
        state.bounds.origin = Interpolation::mix(m_from.bounds.origin, state.bounds.origin, share);
    // Compares the whole set, not one bit: an origin that moves together with other values keeps
    // its fractions.
    if (m_values == BoundsOrigin)
        state.bounds.origin = ContentMove::onWholePixels(state.bounds.origin);
    if (m_values & BoundsSize) {
        state.bounds.size = Interpolation::mix(m_from.bounds.size, state.bounds.size, share);
    }
    if (m_values & Transform)
        state.transform = Interpolation::mix(m_from.transform, state.transform, share);
    if (m_values & Alpha)
        state.alpha = Interpolation::mix(m_from.alpha, state.alpha, share);
    if (m_values & BackgroundColor)
        state.backgroundColor = Interpolation::mix(m_from.backgroundColor, state.backgroundColor, share);
}

double BlockAnimation::nextChangeOnScreen(double now) const
{
    // During the delay the picture stands still, so the next change is the start; after it, every
    // moment may bring one.
    return std::max(now, m_timing.start);
}

bool BlockAnimation::endsBy(double now) const
{
    if (m_values == 0)
        return true;
    // The same end as in progress(): a start of 1 and a duration of 2 that turns back end at 5.
    return !m_timing.repeats && now >= m_timing.start + m_timing.duration * (m_timing.autoreverses ? 2 : 1);
}

} // namespace kit::ui
