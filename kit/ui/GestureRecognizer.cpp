/*
 * Drives a recogniser's state from touches and timers. The deliver methods keep the list of
 * current touches and call the subclass's handlers, which report through setState; that may refuse
 * the gesture, hold it back in m_waitingState, or pass it to transition. transition stores the
 * state, fires the actions and tells the recognisers that wait on this one, which then fail or go
 * on with their held state. reset brings everything back for the next gesture.
 */
#include "kit/ui/GestureRecognizer.h"

#include "kit/ui/View.h"

#include <algorithm>

namespace kit::ui {

namespace {

// Changed is left out: these are the two states by which a gesture leaves Possible, and so the
// ones that setState checks and may hold back.
bool isRecognizing(GestureRecognizerState state)
{
    return state == GestureRecognizerState::Began || state == GestureRecognizerState::Ended;
}

bool isTerminal(GestureRecognizerState state)
{
    return state == GestureRecognizerState::Ended || state == GestureRecognizerState::Failed
        || state == GestureRecognizerState::Cancelled;
}

} // namespace

GestureRecognizer::~GestureRecognizer()
{
    cancelTimer();
}

void GestureRecognizer::addTarget(std::function<void()> action)
{
    m_actions.push_back([action = std::move(action)](GestureRecognizer&) { action(); });
}

void GestureRecognizer::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    // A gesture under way reports Cancelled to its actions first; the reset below then drops its
    // touches, its timer and any held state.
    if (!enabled && (m_state == GestureRecognizerState::Began || m_state == GestureRecognizerState::Changed))
        transition(GestureRecognizerState::Cancelled);
    if (!enabled)
        reset();
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other)
{
    if (!other || other.get() == this)
        return;
    // The link is kept in both directions: this side asks whether the other may still succeed, the
    // other side tells this one when its state changes. Both are weak, so neither keeps the other
    // alive.
    m_requiredToFail.push_back(other);
    other->m_dependents.push_back(weakSelf<GestureRecognizer>());
}

Point GestureRecognizer::locationInView(const View* view) const
{
    // Without touches the sum would be divided by zero; the answer is the origin instead. Touches
    // at (10, 20) and (30, 40) give (20, 30).
    if (m_touches.empty())
        return {};
    Point sum;
    for (auto& touch : m_touches) {
        Point p = touch->locationInView(view);
        sum.x += p.x;
        sum.y += p.y;
    }
    return { sum.x / double(m_touches.size()), sum.y / double(m_touches.size()) };
}

void GestureRecognizer::deliverBegan(const TouchSet& touches, const Event& event)
{
    // A handler or an action may drop the last outside reference to this recogniser; the local one
    // keeps it alive until the call is done.
    auto keepAlive = sharedSelf<GestureRecognizer>();
    for (auto& touch : touches) {
        if (std::find(m_touches.begin(), m_touches.end(), touch) == m_touches.end())
            m_touches.push_back(touch);
    }
    touchesBegan(touches, event);
}

void GestureRecognizer::deliverMoved(const TouchSet& touches, const Event& event)
{
    auto keepAlive = sharedSelf<GestureRecognizer>();
    touchesMoved(touches, event);
}

void GestureRecognizer::deliverEnded(const TouchSet& touches, const Event& event)
{
    auto keepAlive = sharedSelf<GestureRecognizer>();
    // The handler runs before the touches are taken out, so locationInView and numberOfTouches
    // still count the lifted fingers there.
    touchesEnded(touches, event);
    for (auto& touch : touches)
        m_touches.erase(std::remove(m_touches.begin(), m_touches.end(), touch), m_touches.end());
}

void GestureRecognizer::deliverCancelled(const TouchSet& touches, const Event& event)
{
    auto keepAlive = sharedSelf<GestureRecognizer>();
    touchesCancelled(touches, event);
    for (auto& touch : touches)
        m_touches.erase(std::remove(m_touches.begin(), m_touches.end(), touch), m_touches.end());
}

bool GestureRecognizer::hasRecognized() const
{
    return m_state == GestureRecognizerState::Began || m_state == GestureRecognizerState::Changed
        || m_state == GestureRecognizerState::Ended;
}

void GestureRecognizer::reset()
{
    cancelTimer();
    m_state = GestureRecognizerState::Possible;
    m_touches.clear();
    m_waitingState.reset();
}

void GestureRecognizer::fail()
{
    if (m_state != GestureRecognizerState::Possible)
        return;
    m_waitingState.reset();
    transition(GestureRecognizerState::Failed);
}

void GestureRecognizer::setState(GestureRecognizerState state)
{
    // Only the step out of Possible is checked. The delegate is asked first; a refusal, or a
    // required recogniser that has already recognised, fails this one. While a required one may
    // still succeed, the state is only stored and m_state stays Possible.
    if (isRecognizing(state) && m_state == GestureRecognizerState::Possible) {
        auto delegate = m_delegate.lock();
        if ((delegate && !delegate->gestureRecognizerShouldBegin(*this)) || anyRequiredRecognized())
            return transition(GestureRecognizerState::Failed);
        if (anyRequiredIsPossible()) {
            m_waitingState = state;
            return;
        }
    }
    transition(state);
}

void GestureRecognizer::transition(GestureRecognizerState state)
{
    auto keepAlive = sharedSelf<GestureRecognizer>();
    // Stored before anyone is told: actions read it through state(), and a dependent that checks
    // anyRequiredIsPossible must no longer find this one Possible.
    m_state = state;
    if (state != GestureRecognizerState::Failed && state != GestureRecognizerState::Possible)
        fireActions();
    // Walks a copy, as a callback may add dependents and so invalidate iterators into the member.
    for (auto& weak : std::vector(m_dependents)) {
        if (auto dependent = weak.lock())
            dependent->requiredRecognizerChanged(state);
    }
    // Settled outside a touch sequence (a timer fired): ready for the next gesture at once.
    if (isTerminal(m_state) && m_touches.empty())
        reset();
}

void GestureRecognizer::requiredRecognizerChanged(GestureRecognizerState state)
{
    if (!m_waitingState)
        return;
    if (isRecognizing(state)) {
        m_waitingState.reset();
        return transition(GestureRecognizerState::Failed);
    }
    // With two required recognisers, the failure of the first leaves this one waiting while the
    // second still tracks touches; the failure of the second lets it through.
    if (state != GestureRecognizerState::Failed || anyRequiredIsPossible())
        return;
    auto waiting = *m_waitingState;
    m_waitingState.reset();
    transition(waiting);
}

bool GestureRecognizer::anyRequiredIsPossible() const
{
    return std::any_of(m_requiredToFail.begin(), m_requiredToFail.end(), [](const auto& weak) {
        auto other = weak.lock();
        if (!other)
            return false;
        // Only a recogniser that follows touches now (or waits for a next tap) can still succeed.
        bool tracking = !other->m_touches.empty() || other->m_timer != 0;
        return other->isEnabled() && tracking && other->state() == GestureRecognizerState::Possible;
    });
}

bool GestureRecognizer::anyRequiredRecognized() const
{
    return std::any_of(m_requiredToFail.begin(), m_requiredToFail.end(), [](const auto& weak) {
        auto other = weak.lock();
        return other && other->hasRecognized();
    });
}

void GestureRecognizer::fireActions()
{
    // Copied because an action may add or remove targets while the loop runs.
    for (auto& action : std::vector(m_actions))
        action(*this);
}

void GestureRecognizer::startTimer(double seconds, std::function<void(GestureRecognizer&)> task)
{
    cancelTimer();
    m_timer = RunLoop::main().postAfter(seconds, [weak = weakSelf<GestureRecognizer>(), task = std::move(task)] {
        if (auto self = weak.lock()) {
            // Cleared before the task runs, so that the task may start a new timer and a reset
            // does not cancel one that has already fired.
            self->m_timer = 0;
            task(*self);
        }
    });
}

void GestureRecognizer::cancelTimer()
{
    if (m_timer)
        RunLoop::main().cancel(m_timer);
    m_timer = 0;
}

} // namespace kit::ui
