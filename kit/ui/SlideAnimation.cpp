/*
 * Slides a view by shifting only the center it is shown at; the view's own position is not
 * touched. The two public entry points turn a navigation step or a modal presentation into start
 * and end offsets. slide() then stamps the current time and starts one animation per view, and
 * apply() works out the offset for each moment it is asked about.
 */
#include "kit/ui/SlideAnimation.h"

#include "kit/foundation/Clock.h"
#include "kit/ui/ContentMove.h"
#include "kit/ui/Interpolation.h"

#include <algorithm>

namespace kit::ui {

namespace {

// How far the screen underneath moves while the other slides over it.
constexpr double kUnderneathShare = 0.3;

} // namespace

SlideAnimation::SlideAnimation(std::weak_ptr<View> view, Point fromOffset, Point toOffset, double start,
    double duration)
    : ViewAnimation(std::move(view))
    , m_fromOffset(fromOffset)
    , m_toOffset(toOffset)
    , m_start(start)
    , m_duration(duration)
    , m_curve(TimingCurve::of(AnimationCurve::EaseOut))
{
}

void SlideAnimation::slide(View& view, Point fromOffset, Point toOffset, double duration)
{
    auto weak = view.weak_from_this();
    // A view no shared_ptr owns cannot be animated, and a zero duration would make apply() divide
    // by zero.
    if (weak.expired() || duration <= 0)
        return;
    ViewAnimation::start(std::make_shared<SlideAnimation>(std::static_pointer_cast<View>(weak.lock()), fromOffset,
        toOffset, Clock::current().monotonic(), duration));
}

void SlideAnimation::navigate(View& leaving, View& coming, bool push, double duration)
{
    double width = coming.bounds().width();
    if (push) {
        // With a width of 320, the coming screen goes from 320 to 0 while the leaving one goes
        // from 0 to -96.
        slide(coming, { width, 0 }, {}, duration);
        slide(leaving, {}, { -width * kUnderneathShare, 0 }, duration);
    } else {
        slide(coming, { -width * kUnderneathShare, 0 }, {}, duration);
        slide(leaving, {}, { width, 0 }, duration);
    }
}

void SlideAnimation::presentModally(View& screen, bool present, double duration)
{
    double height = screen.bounds().height();
    if (present)
        slide(screen, { 0, height }, {}, duration);
    else
        slide(screen, {}, { 0, height }, duration);
}

void SlideAnimation::apply(ShownState& state, double time) const
{
    double share = m_curve.progress((time - m_start) / m_duration);
    // On whole pixels, as the platform places moving content: the screen keeps its pixels moved.
    Point offset = ContentMove::onWholePixels(Interpolation::mix(m_fromOffset, m_toOffset, share));
    state.center.x += offset.x;
    state.center.y += offset.y;
}

double SlideAnimation::nextChangeOnScreen(double now) const
{
    // Nothing moves before the start; from then on any moment may bring a change.
    return std::max(now, m_start);
}

bool SlideAnimation::endsBy(double now) const
{
    return now >= m_start + m_duration;
}

} // namespace kit::ui
