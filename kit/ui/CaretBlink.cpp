/*
 * Derives the caret's phase from the time since m_start instead of toggling a flag, so a late
 * frame cannot put it out of step. beforeFrame() and afterFrame() compare the phase around a frame
 * and mark the caret's rectangle only on a change, while nextChange() names the next time worth
 * waking for.
 */
#include "kit/ui/CaretBlink.h"

#include "kit/foundation/Clock.h"
#include "kit/ui/DisplayCycle.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/PaintedArea.h"
#include "kit/ui/View.h"

#include <cmath>

namespace kit::ui {

CaretBlink::CaretBlink(std::weak_ptr<View> view, std::function<Rect()> rect)
    : m_view(std::move(view))
    , m_rect(std::move(rect))
{
}

void CaretBlink::start()
{
    if (m_running)
        return restart();
    m_running = true;
    m_start = Clock::current().monotonic();
    // shared_from_this() needs the object to be owned by a shared_ptr already; otherwise it
    // throws.
    DisplayCycle::shared().addAnimation(shared_from_this());
    markCaret();
}

void CaretBlink::stop()
{
    if (!m_running)
        return;
    markCaret();
    m_running = false;
    DisplayCycle::shared().removeAnimation(this);
}

void CaretBlink::restart()
{
    m_start = Clock::current().monotonic();
    markCaret();
}

bool CaretBlink::isShownAt(double time) const
{
    if (!m_running)
        return false;
    // An edit can set m_start later than the current frame's time; the caret counts as shown then.
    if (time <= m_start)
        return true;
    // 0.7 s after the start it is hidden; at 1.2 s the remainder is 0.2, so it shows.
    return std::fmod(time - m_start, 2 * halfPeriod) < halfPeriod;
}

bool CaretBlink::isShown() const
{
    return isShownAt(DisplayCycle::shared().frameTime());
}

void CaretBlink::draw(DrawingContext& context) const
{
    if (!isShown())
        return;
    context.setFillColor(Color::systemTintColor());
    context.fillRect(caretRect());
}

void CaretBlink::markCaret() const
{
    auto view = m_view.lock();
    if (view)
        view->drawingChanged(); // Drawn by the view, which a display keeps.
    auto placement = view ? PaintedArea::place(*view) : std::nullopt;
    if (placement)
        DisplayCycle::shared().markDirty(placement->toScreen.applyToRect(caretRect()).intersection(placement->clip));
}

void CaretBlink::beforeFrame()
{
    m_shownBefore = isShown();
}

void CaretBlink::afterFrame()
{
    if (isShown() != m_shownBefore)
        markCaret();
}

double CaretBlink::nextChange(double now) const
{
    auto view = m_view.lock();
    if (!m_running || !view || !PaintedArea::place(*view))
        return never;
    if (now < m_start)
        return m_start + halfPeriod;
    // The next half-period boundary strictly after now: 0.7 s in gives 1.0, and exactly 0.5 s in
    // gives 1.0 too.
    return m_start + (std::floor((now - m_start) / halfPeriod) + 1) * halfPeriod;
}

bool CaretBlink::hasEnded(double) const
{
    return !m_running || m_view.expired();
}

} // namespace kit::ui
