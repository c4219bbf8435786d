/*
 * Turns one finger's touches into a long press. The begin handler notes the start point and arms a
 * timer; the timer, not a touch, sets Began. Until then a move can fail the gesture; afterwards
 * moves report Changed and the lift Ended.
 */
#include "kit/ui/LongPressGestureRecognizer.h"

#include <cmath>

namespace kit::ui {

std::shared_ptr<LongPressGestureRecognizer> LongPressGestureRecognizer::create(Action action)
{
    auto recognizer = std::make_shared<LongPressGestureRecognizer>();
    if (action)
        recognizer->addTarget(std::move(action));
    return recognizer;
}

// One finger: two held still about their middle (a pinch before it moves) are no long press.
void LongPressGestureRecognizer::touchesBegan(const TouchSet&, const Event&)
{
    if (numberOfTouches() != 1)
        return fail();
    m_start = locationInView(nullptr);
    startTimer(m_minimumPressDuration, [](GestureRecognizer& self) {
        // Checked again when the timer fires, since the gesture may have failed by then.
        if (self.state() == GestureRecognizerState::Possible && self.numberOfTouches() > 0)
            static_cast<LongPressGestureRecognizer&>(self).setState(GestureRecognizerState::Began);
    });
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet&, const Event&)
{
    if (state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed)
        return setState(GestureRecognizerState::Changed);
    Point now = locationInView(nullptr);
    // Measured from the start, not from the last move: (6, 8) away is 10 points, still within the
    // default.
    if (std::hypot(now.x - m_start.x, now.y - m_start.y) > m_allowableMovement)
        fail();
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet&, const Event&)
{
    if (state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed)
        return setState(GestureRecognizerState::Ended);
    fail();
}

} // namespace kit::ui
