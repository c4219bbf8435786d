/*
 * Carries one sequence of touches at a time from touch-down to lift or cancel. The first finger
 * picks the view, and the recognisers of that view and its ancestors are collected once for the
 * whole sequence. At each phase the recognisers are served before the view, so that one of them
 * can claim the touches; the view then gets a single touchesCancelled and nothing more.
 * finishSequence() clears the state, and calls without a running sequence do nothing.
 */
#include "kit/ui/TouchDispatcher.h"

#include "kit/foundation/Clock.h"
#include "kit/ui/Control.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/View.h"

#include <cmath>
#include <utility>

namespace kit::ui {

namespace {

double now()
{
    return Clock::current().monotonic();
}

// A single tap on a control belongs to the control, not to a tap recogniser of an ancestor.
bool controlTakesPrecedence(const GestureRecognizer& recognizer, const View& hit)
{
    auto tap = dynamic_cast<const TapGestureRecognizer*>(&recognizer);
    // A button inside a view with a single-tap recogniser keeps its tap. The button's own
    // recognisers, and an ancestor's double tap, still take part.
    return tap && tap->numberOfTapsRequired() == 1 && tap->numberOfTouchesRequired() == 1
        && dynamic_cast<const Control*>(&hit) && recognizer.view().get() != &hit;
}

} // namespace

Event TouchDispatcher::makeEvent() const
{
    return { m_touches, now() };
}

int TouchDispatcher::nextTapCount(Point point, double time)
{
    bool close = std::hypot(point.x - m_lastTapPoint.x, point.y - m_lastTapPoint.y) <= multiTapDistance;
    // A negative time means there was no tap yet. The time runs from the last lift to this
    // touch-down, the distance from where the first finger lifted: 3 across and 4 down make 5. A
    // third quick tap finds a count of 2 and returns 3.
    if (m_lastTapTime >= 0 && time - m_lastTapTime <= multiTapInterval && close)
        return m_lastTapCount + 1;
    return 1;
}

TouchSet TouchDispatcher::touchesBegan(const std::vector<Point>& points)
{
    // A sequence still open is cancelled first, so its view and recognisers hear an end before
    // their state is overwritten.
    if (!m_touches.empty())
        touchesCancelled();
    auto root = m_root.lock();
    if (!root || points.empty())
        return {};
    double time = now();
    int taps = nextTapCount(points.front(), time);
    for (Point point : points)
        m_touches.push_back(std::make_shared<Touch>(root, point, time, taps));
    m_hitView = root->hitTest(root->convertPointFromView(points.front(), nullptr), nullptr);
    m_viewCancelled = false;
    // With nothing hit, the touches go back to the caller but aren't kept, so later moves and
    // lifts are ignored.
    if (!m_hitView)
        return std::exchange(m_touches, {});
    for (auto& touch : m_touches)
        touch->setView(m_hitView);
    // Needs m_hitView and the touches' views in place, since delegates are asked about the first
    // touch here.
    collectRecognizers(*m_touches.front());
    deliverToRecognizers(&GestureRecognizer::deliverBegan);
    auto event = makeEvent();
    if (!cancelViewIfClaimed())
        m_hitView->touchesBegan(m_touches, &event);
    return m_touches;
}

void TouchDispatcher::collectRecognizers(const Touch& first)
{
    m_recognizers.clear();
    // Walks from the hit view outward, so inner recognisers are served first and can fail the
    // outer ones.
    for (auto view = m_hitView; view; view = view->superview()) {
        // A scroll view makes its recognisers when a finger first comes down in it.
        if (auto scrollView = std::dynamic_pointer_cast<ScrollView>(view)) {
            scrollView->panGestureRecognizer();
            scrollView->pinchGestureRecognizer();
        }
        for (auto& recognizer : view->gestureRecognizers()) {
            if (!recognizer->isEnabled() || recognizer->isWaiting() || controlTakesPrecedence(*recognizer, *m_hitView))
                continue;
            auto delegate = recognizer->delegate();
            if (delegate && !delegate->gestureRecognizerShouldReceiveTouch(*recognizer, const_cast<Touch&>(first)))
                continue;
            m_recognizers.push_back(recognizer);
        }
    }
}

void TouchDispatcher::deliverToRecognizers(Delivery delivery)
{
    auto event = makeEvent();
    // Works on a copy: a recogniser's handler may start or cancel a sequence, which changes
    // m_recognizers under the loop.
    for (auto& recognizer : std::vector(m_recognizers)) {
        if (recognizer->state() == GestureRecognizerState::Failed || recognizer->isWaiting())
            continue;
        bool before = recognizer->hasRecognized();
        ((*recognizer).*delivery)(m_touches, event);
        // Only the step into recognition fails the others; a recogniser that had already
        // recognised doesn't do it again with each move.
        if (!before && recognizer->hasRecognized())
            failOthersOf(*recognizer);
    }
}

void TouchDispatcher::failOthersOf(const GestureRecognizer& winner)
{
    auto& w = const_cast<GestureRecognizer&>(winner);
    for (auto& other : m_recognizers) {
        // Recognisers that have already recognised are left alone; only undecided ones can lose.
        if (other.get() == &winner || other->state() != GestureRecognizerState::Possible)
            continue;
        auto delegate = other->delegate();
        auto winnerDelegate = winner.delegate();
        // One delegate's consent is enough, whichever side it belongs to.
        bool together = (delegate && delegate->shouldRecognizeSimultaneouslyWithGestureRecognizer(*other, w))
            || (winnerDelegate && winnerDelegate->shouldRecognizeSimultaneouslyWithGestureRecognizer(w, *other));
        if (!together && !other->isWaiting())
            other->fail();
    }
}

bool TouchDispatcher::cancelViewIfClaimed()
{
    if (m_viewCancelled)
        return true;
    for (auto& recognizer : m_recognizers) {
        if (recognizer->hasRecognized() && recognizer->cancelsTouchesInView()) {
            // Set before the view is called, so the cancellation is sent once however many phases
            // follow.
            m_viewCancelled = true;
            auto event = makeEvent();
            if (m_hitView)
                m_hitView->touchesCancelled(m_touches, &event);
            return true;
        }
    }
    return false;
}

void TouchDispatcher::touchesMoved(const std::vector<Point>& points)
{
    if (m_touches.empty())
        return;
    double time = now();
    // Points match touches by index, in the order given at touch-down. Surplus points are ignored,
    // and touches without a point stay as they were.
    for (size_t i = 0; i < m_touches.size() && i < points.size(); ++i)
        m_touches[i]->update(TouchPhase::Moved, points[i], time);
    deliverToRecognizers(&GestureRecognizer::deliverMoved);
    auto event = makeEvent();
    if (!cancelViewIfClaimed())
        m_hitView->touchesMoved(m_touches, &event);
}

void TouchDispatcher::touchesEnded()
{
    if (m_touches.empty())
        return;
    double time = now();
    // A lift brings no new point, so the location is stored again and the previous one becomes
    // equal to it: the last step shows no movement.
    for (auto& touch : m_touches)
        touch->update(TouchPhase::Ended, touch->locationInView(nullptr), time);
    // Recorded before anything is delivered, so a touch begun from a handler is already counted
    // against this tap. A cancelled sequence leaves these values as they were.
    m_lastTapTime = time;
    m_lastTapPoint = m_touches.front()->locationInView(nullptr);
    m_lastTapCount = m_touches.front()->tapCount();
    deliverToRecognizers(&GestureRecognizer::deliverEnded);
    auto event = makeEvent();
    if (!cancelViewIfClaimed())
        m_hitView->touchesEnded(m_touches, &event);
    finishSequence();
}

void TouchDispatcher::touchesCancelled()
{
    if (m_touches.empty())
        return;
    double time = now();
    for (auto& touch : m_touches)
        touch->update(TouchPhase::Cancelled, touch->locationInView(nullptr), time);
    deliverToRecognizers(&GestureRecognizer::deliverCancelled);
    auto event = makeEvent();
    // A view already cancelled by a recogniser's claim isn't told a second time.
    if (!m_viewCancelled)
        m_hitView->touchesCancelled(m_touches, &event);
    finishSequence();
}

void TouchDispatcher::finishSequence()
{
    for (auto& recognizer : m_recognizers) {
        auto state = recognizer->state();
        bool settled = state == GestureRecognizerState::Ended || state == GestureRecognizerState::Failed
            || state == GestureRecognizerState::Cancelled;
        // Only finished recognisers start over. One still undecided keeps its state for the next
        // sequence, as a tap recogniser waiting for another tap must.
        if (settled)
            recognizer->reset();
    }
    m_recognizers.clear();
    // Empty touches mark that no sequence is running, which each entry point checks first.
    m_touches.clear();
    m_hitView.reset();
}

} // namespace kit::ui
