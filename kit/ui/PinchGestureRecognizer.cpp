/*
 * Turns the distance between the first two touches into a scale and its rate of change. The second
 * finger's arrival fixes the starting distance and time, and later moves divide the current
 * distance by that start before advancing the state. A lifted finger ends a pinch that has begun
 * and fails one that has not.
 */
#include "kit/ui/PinchGestureRecognizer.h"

#include <cmath>

namespace kit::ui {

std::shared_ptr<PinchGestureRecognizer> PinchGestureRecognizer::create(Action action)
{
    auto recognizer = std::make_shared<PinchGestureRecognizer>();
    if (action)
        recognizer->addTarget(std::move(action));
    return recognizer;
}

void PinchGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    m_startSpread = 0;
    m_scale = 1;
    m_velocity = 0;
}

double PinchGestureRecognizer::spread() const
{
    if (touches().size() < 2)
        return 0;
    Point a = touches()[0]->locationInView(nullptr);
    Point b = touches()[1]->locationInView(nullptr);
    return std::hypot(a.x - b.x, a.y - b.y);
}

void PinchGestureRecognizer::touchesBegan(const TouchSet&, const Event& event)
{
    if (touches().size() == 2) {
        m_startSpread = spread();
        m_lastTime = event.timestamp;
    }
}

void PinchGestureRecognizer::touchesMoved(const TouchSet&, const Event& event)
{
    if (m_startSpread <= 0)
        return;
    double scale = spread() / m_startSpread;
    double elapsed = event.timestamp - m_lastTime;
    // Spreads of 100, 150, then 200 points give scales 1.5 and 2; with 0.1 s between those moves
    // the velocity is 5. Equal timestamps give 0 rather than a division by zero.
    m_velocity = elapsed > 0 ? (scale - m_scale) / elapsed : 0;
    m_scale = scale;
    m_lastTime = event.timestamp;
    setState(state() == GestureRecognizerState::Possible ? GestureRecognizerState::Began : GestureRecognizerState::Changed);
}

void PinchGestureRecognizer::touchesEnded(const TouchSet&, const Event&)
{
    if (state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed)
        return setState(GestureRecognizerState::Ended);
    fail();
}

} // namespace kit::ui
