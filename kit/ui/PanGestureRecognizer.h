#pragma once

// Recognises a finger that moves: once it has gone `hysteresis` points from where it came down
// (and the subclass agrees to that direction), the gesture begins there, reports each move, and
// ends on lift with the finger's velocity over its last moments. Translation and velocity are in
// the coordinates of the recognizer's view: in a view turned on its side, a finger moving down the
// window moves along the view's x axis.

#include "kit/ui/GestureRecognizer.h"

#include <deque>

namespace kit::ui {

class PanGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double hysteresis = 10;
    // The moves of this last stretch of time make the velocity at lift.
    static constexpr double velocityWindow = 0.1;

    static std::shared_ptr<PanGestureRecognizer> create(Action action = {});
    PanGestureRecognizer() = default;

    int maximumNumberOfTouches() const { return m_maximumTouches; }
    void setMaximumNumberOfTouches(int touches) { m_maximumTouches = touches; }

    // How far the finger has moved since the gesture began.
    Point translation() const;
    // Points per second; zero when the finger rested before it lifted.
    Point velocity() const;
    void reset() override;

protected:
    // Whether the gesture may begin with the finger this far from where it came down.
    virtual bool canBeginWithTranslation(Point) const { return true; }
    // A movement in the window's coordinates as the view's coordinates measure it.
    Point inViewCoordinates(Point moved) const;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

private:
    struct Sample {
        Point location;
        double time;
    };
    void record(const Event& event);
    bool isTracking() const;

    std::deque<Sample> m_samples;
    Point m_start;
    int m_maximumTouches = 1;
};

} // namespace kit::ui
