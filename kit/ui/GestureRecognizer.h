#pragma once

// Gesture recognisers: attached to a view, they see the touches of that view and its descendants
// before the views do, recognise a gesture and call their actions. A recogniser that recognises
// cancels the view's touches (unless told not to). One may wait for another to fail
// (requireGestureRecognizerToFail), as a single tap waits for a double tap.

#include "kit/foundation/Object.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/Touch.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kit::ui {

class GestureRecognizer;
class View;

enum class GestureRecognizerState { Possible, Began, Changed, Ended, Cancelled, Failed, Recognized = Ended };

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, Touch&) { return true; }
    virtual bool shouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer&, GestureRecognizer&)
    {
        return false;
    }
};

class GestureRecognizer : public Object {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    ~GestureRecognizer() override;

    void addTarget(Action action) { m_actions.push_back(std::move(action)); }
    void addTarget(std::function<void()> action);
    void removeAllTargets() { m_actions.clear(); }

    GestureRecognizerState state() const { return m_state; }
    std::shared_ptr<View> view() const { return m_view.lock(); }
    void setView(std::weak_ptr<View> view) { m_view = std::move(view); }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouchesInView = cancels; }
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { m_delegate = std::move(delegate); }

    // This recogniser recognises only once `other` has failed.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

    // The centroid of the current touches in `view`'s coordinates.
    Point locationInView(const View* view) const;
    size_t numberOfTouches() const { return m_touches.size(); }

    // Touch delivery, called by the touch dispatcher.
    void deliverBegan(const TouchSet& touches, const Event& event);
    void deliverMoved(const TouchSet& touches, const Event& event);
    void deliverEnded(const TouchSet& touches, const Event& event);
    void deliverCancelled(const TouchSet& touches, const Event& event);
    // Whether the recogniser has claimed the gesture (recognised or begun).
    bool hasRecognized() const;
    // Waiting for another recogniser to fail before it recognises.
    bool isWaiting() const { return m_waitingState.has_value(); }
    // Back to Possible after a gesture ended or failed; subclasses clear their own state too.
    virtual void reset();
    // Forces a possible gesture to fail (another recogniser took the touches).
    void fail();

protected:
    GestureRecognizer() = default;

    virtual void touchesBegan(const TouchSet&, const Event&) { }
    virtual void touchesMoved(const TouchSet&, const Event&) { }
    virtual void touchesEnded(const TouchSet&, const Event&) { }
    virtual void touchesCancelled(const TouchSet&, const Event&) { setState(GestureRecognizerState::Cancelled); }

    void setState(GestureRecognizerState state);
    const TouchSet& touches() const { return m_touches; }
    // Runs `task` after `seconds` unless cancelled or the recogniser is reset first.
    void startTimer(double seconds, std::function<void(GestureRecognizer&)> task);
    void cancelTimer();

private:
    void transition(GestureRecognizerState state);
    void requiredRecognizerChanged(GestureRecognizerState state);
    bool anyRequiredIsPossible() const;
    bool anyRequiredRecognized() const;
    void fireActions();

    std::vector<Action> m_actions;
    std::weak_ptr<View> m_view;
    std::weak_ptr<GestureRecognizerDelegate> m_delegate;
    std::vector<std::weak_ptr<GestureRecognizer>> m_requiredToFail;
    std::vector<std::weak_ptr<GestureRecognizer>> m_dependents;
    TouchSet m_touches;
    std::optional<GestureRecognizerState> m_waitingState;
    GestureRecognizerState m_state = GestureRecognizerState::Possible;
    RunLoop::TaskId m_timer = 0;
    bool m_enabled = true;
    bool m_cancelsTouchesInView = true;
};

} // namespace kit::ui
