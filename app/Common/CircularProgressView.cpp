/*
 * Strokes a full background ring and, over it, an arc as long as the progress value. Callers and
 * the loading timer both change that value through setProgress, which also asks for the redraw.
 * beginLoading and endLoading create and drop the timer and show or hide the view with it.
 */
#include "Common/CircularProgressView.h"

#include "kit/foundation/Timer.h"
#include "kit/media/Path.h"
#include "kit/ui/DrawingContext.h"

#include <numbers>

namespace zelmora {

std::shared_ptr<CircularProgressView> CircularProgressView::create(kit::ui::Rect frame, kit::ui::Color backColor,
    kit::ui::Color progressColor, float lineWidth)
{
    return std::make_shared<CircularProgressView>(Private {}, frame, std::move(backColor), std::move(progressColor),
        lineWidth);
}

CircularProgressView::CircularProgressView(Private, kit::ui::Rect frame, kit::ui::Color backColor,
    kit::ui::Color progressColor, float lineWidth)
    : View(frame)
    , m_backColor(std::move(backColor))
    , m_progressColor(std::move(progressColor))
    , m_lineWidth(lineWidth)
{
    setBackgroundColor(kit::ui::Color::clear());
}

CircularProgressView::~CircularProgressView()
{
    if (m_timer)
        m_timer->stop();
}

void CircularProgressView::setProgress(float progress)
{
    m_progress = progress;
    setNeedsDisplay();
}

void CircularProgressView::beginLoading()
{
    if (m_timer)
        m_timer->stop(); // A second start must not leave the first timer ticking.
    // The sweep goes on from the current progress, as nothing resets it here. The view holds the
    // timer, so a strong reference back would keep both alive.
    m_timer = kit::Timer::createRepeating(kLoadingInterval, kit::bindWeak(this, &CircularProgressView::timerRun));
    m_timer->start();
    setHidden(false);
}

void CircularProgressView::endLoading()
{
    if (m_timer)
        m_timer->stop();
    m_timer.reset();
    setProgress(0);
    setHidden(true);
}

void CircularProgressView::timerRun()
{
    // The old value is tested before the step is added, so progress can pass 1 by up to one step
    // before it restarts at 0.
    setProgress(m_progress > 1 ? 0 : m_progress + 0.05f);
}

void CircularProgressView::draw(kit::ui::DrawingContext& context)
{
    constexpr double pi = std::numbers::pi;
    auto bounds = this->bounds();
    kit::ui::Point center { bounds.width() / 2, bounds.height() / 2 };
    // A stroke is centred on its path, so half the line width is taken off: 40 points wide with a
    // 4 point line gives radius 18 and an outer edge at 20.
    double radius = bounds.width() / 2 - m_lineWidth / 2.0;
    context.setLineWidth(m_lineWidth);
    kit::ui::Path track;
    track.addArc(center, radius, -pi / 2, 3 * pi / 2, true);
    context.setStrokeColor(m_backColor);
    context.strokePath(track);
    if (m_progress == 0)
        return;
    kit::ui::Path arc;
    // Angle -pi/2 is the top of the ring; progress 0.25 ends the arc at angle 0, a quarter turn
    // on.
    arc.addArc(center, radius, -pi / 2, m_progress * 2 * pi - pi / 2, true);
    context.setStrokeColor(m_progressColor);
    context.strokePath(arc);
}

} // namespace zelmora
