/*
 * Counts completed taps from touch to touch, with a timer running between them, until the gesture
 * is recognised or fails.
 */
#include "kit/ui/TapGestureRecognizer.h"

#include <cmath>

namespace kit::ui {

std::shared_ptr<TapGestureRecognizer> TapGestureRecognizer::create(Action action)
{
    auto recognizer = std::make_shared<TapGestureRecognizer>();
    if (action)
        recognizer->addTarget(std::move(action));
    return recognizer;
}

void TapGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    m_taps = 0;
}

void TapGestureRecognizer::touchesBegan(const TouchSet&, const Event&)
{
    // The next touch came in time, so the timer must not fail the gesture.
    cancelTimer();
    // Too many fingers fail at once; too few are judged only at the lift, as more may still land.
    if (int(touches().size()) > m_touchesRequired)
        return fail();
    m_start = locationInView(nullptr);
}

void TapGestureRecognizer::touchesMoved(const TouchSet&, const Event&)
{
    Point now = locationInView(nullptr);
    if (std::hypot(now.x - m_start.x, now.y - m_start.y) > allowableMovement)
        fail();
}

void TapGestureRecognizer::touchesEnded(const TouchSet& ended, const Event&)
{
    if (state() != GestureRecognizerState::Possible || isWaiting())
        return;
    if (ended.size() < touches().size())
        return; // The other fingers are still down.
    if (int(touches().size()) != m_touchesRequired)
        return fail();
    // For a double tap the first lift makes 1 and starts the timer, the second makes 2 and
    // recognises.
    if (++m_taps >= m_tapsRequired)
        return setState(GestureRecognizerState::Recognized);
    startTimer(tapInterval, [](GestureRecognizer& self) { self.fail(); });
}

void TapGestureRecognizer::touchesCancelled(const TouchSet&, const Event&)
{
    fail();
}

} // namespace kit::ui
