/*
 * Measures the stroke from where the touches began and recognises it as soon as it is long and
 * straight enough. Moves are tested while the state is still Possible, and the lift gives the
 * stroke one last test before it fails.
 */
#include "kit/ui/SwipeGestureRecognizer.h"

#include <cmath>

namespace kit::ui {

std::shared_ptr<SwipeGestureRecognizer> SwipeGestureRecognizer::create(SwipeDirection direction, Action action)
{
    auto recognizer = std::make_shared<SwipeGestureRecognizer>();
    recognizer->setDirection(direction);
    if (action)
        recognizer->addTarget(std::move(action));
    return recognizer;
}

void SwipeGestureRecognizer::touchesBegan(const TouchSet&, const Event&)
{
    // Too many fingers fail at once; with too few, the gesture stays open for more to land. Each
    // new finger sets the starting point again.
    if (int(touches().size()) > m_touchesRequired)
        return fail();
    m_start = locationInView(nullptr);
}

bool SwipeGestureRecognizer::strokeMatches() const
{
    Point now = locationInView(nullptr);
    double dx = now.x - m_start.x;
    double dy = now.y - m_start.y;
    // With dx = 60 and dy = 20, Right matches since 20 is under 30; dy = 30 would not.
    auto along = [](double primary, double cross) {
        return primary >= minimumDistance && std::abs(cross) < primary / 2;
    };
    return (hasAny(m_direction, SwipeDirection::Right) && along(dx, dy))
        || (hasAny(m_direction, SwipeDirection::Left) && along(-dx, dy))
        || (hasAny(m_direction, SwipeDirection::Down) && along(dy, dx))
        || (hasAny(m_direction, SwipeDirection::Up) && along(-dy, dx));
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet&, const Event&)
{
    if (state() == GestureRecognizerState::Possible && int(touches().size()) == m_touchesRequired && strokeMatches())
        setState(GestureRecognizerState::Recognized);
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet&, const Event&)
{
    if (state() != GestureRecognizerState::Possible || isWaiting())
        return;
    if (int(touches().size()) == m_touchesRequired && strokeMatches())
        return setState(GestureRecognizerState::Recognized);
    fail();
}

} // namespace kit::ui
