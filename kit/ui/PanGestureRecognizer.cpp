/*
 * Keeps a short queue of timed finger locations in the window's coordinates and works out distance
 * and speed from it. touchesBegan() sets the start, and touchesMoved() records first, then waits,
 * fails, begins or reports a change. Movements are converted to the view's coordinates only when
 * asked for. Each location is recorded before the state is set, so whoever reacts to the state
 * reads values that include it.
 */
#include "kit/ui/PanGestureRecognizer.h"

#include "kit/ui/View.h"

#include <cmath>

namespace kit::ui {

std::shared_ptr<PanGestureRecognizer> PanGestureRecognizer::create(Action action)
{
    auto recognizer = std::make_shared<PanGestureRecognizer>();
    if (action)
        recognizer->addTarget(std::move(action));
    return recognizer;
}

bool PanGestureRecognizer::isTracking() const
{
    return state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed;
}

Point PanGestureRecognizer::inViewCoordinates(Point moved) const
{
    auto target = view();
    if (!target)
        return moved;
    // Converting both ends and subtracting cancels the view's offset and leaves its turn and
    // scale: in a view scaled by 2, a move of 10 becomes 5.
    Point from = target->convertPointFromView({ 0, 0 }, nullptr);
    Point to = target->convertPointFromView(moved, nullptr);
    return { to.x - from.x, to.y - from.y };
}

Point PanGestureRecognizer::translation() const
{
    if (m_samples.empty())
        return {};
    Point last = m_samples.back().location;
    return inViewCoordinates({ last.x - m_start.x, last.y - m_start.y });
}

Point PanGestureRecognizer::velocity() const
{
    if (m_samples.size() < 2)
        return {};
    const Sample& last = m_samples.back();
    // Looks for the oldest sample inside the window. With samples at 0, 0.25, 0.30 and 0.32
    // seconds it is the one at 0.25.
    const Sample* first = &m_samples.back();
    for (auto& sample : m_samples) {
        if (last.time - sample.time <= velocityWindow) {
            first = &sample;
            break;
        }
    }
    double elapsed = last.time - first->time;
    // After a rest longer than the window, the last sample is the only one inside it and is
    // compared with itself.
    if (elapsed <= 0)
        return {};
    return inViewCoordinates(
        { (last.location.x - first->location.x) / elapsed, (last.location.y - first->location.y) / elapsed });
}

void PanGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    m_samples.clear();
}

void PanGestureRecognizer::record(const Event& event)
{
    m_samples.push_back({ locationInView(nullptr), event.timestamp });
    // Tests the second sample, so one older than the window may stay in front; velocity() passes
    // over it.
    while (m_samples.size() > 2 && m_samples.back().time - m_samples[1].time > velocityWindow)
        m_samples.pop_front();
}

void PanGestureRecognizer::touchesBegan(const TouchSet&, const Event& event)
{
    // One finger too many cancels a gesture under way but fails one that has not begun.
    if (int(numberOfTouches()) > m_maximumTouches)
        return isTracking() ? setState(GestureRecognizerState::Cancelled) : fail();
    m_samples.clear();
    record(event);
    m_start = m_samples.back().location;
}

void PanGestureRecognizer::touchesMoved(const TouchSet&, const Event& event)
{
    record(event);
    if (isTracking())
        return setState(GestureRecognizerState::Changed);
    // Read before m_start moves below, and in the view's coordinates, by which the subclass judges
    // the direction.
    Point moved = translation();
    // The distance in the window's points: a scaled view still begins after the same finger's way.
    Point last = m_samples.back().location;
    if (state() != GestureRecognizerState::Possible || std::hypot(last.x - m_start.x, last.y - m_start.y) < hysteresis)
        return;
    if (!canBeginWithTranslation(moved))
        return fail();
    m_start = m_samples.back().location; // The content starts to follow from here, without a jump.
    setState(GestureRecognizerState::Began);
}

void PanGestureRecognizer::touchesEnded(const TouchSet&, const Event& event)
{
    if (!isTracking())
        return fail();
    // A lift after a rest adds a late sample, which puts the earlier moves outside the velocity
    // window.
    record(event);
    setState(GestureRecognizerState::Ended);
}

void PanGestureRecognizer::touchesCancelled(const TouchSet&, const Event&)
{
    if (!isTracking())
        return fail();
    setState(GestureRecognizerState::Cancelled);
}

} // namespace kit::ui
