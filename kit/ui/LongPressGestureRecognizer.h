#pragma once

// Recognises a finger held down for minimumPressDuration seconds on the run loop's clock without
// moving more than allowableMovement points; then reports changes as it moves and ends on lift.
// More fingers than one fail it.

#include "kit/ui/GestureRecognizer.h"

namespace kit::ui {

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<LongPressGestureRecognizer> create(Action action = {});
    LongPressGestureRecognizer() = default;

    double minimumPressDuration() const { return m_minimumPressDuration; }
    void setMinimumPressDuration(double seconds) { m_minimumPressDuration = seconds; }
    double allowableMovement() const { return m_allowableMovement; }
    void setAllowableMovement(double points) { m_allowableMovement = points; }

protected:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

private:
    double m_minimumPressDuration = 0.5;
    double m_allowableMovement = 10;
    Point m_start;
};

} // namespace kit::ui
