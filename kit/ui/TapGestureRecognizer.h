#pragma once

// Recognises one or more taps with a number of fingers. Between taps of a multi-tap gesture the
// next touch must come within tapInterval seconds; a finger that wanders more than
// allowableMovement points fails the gesture.

#include "kit/ui/GestureRecognizer.h"

namespace kit::ui {

class TapGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double tapInterval = 0.35;
    static constexpr double allowableMovement = 10;

    static std::shared_ptr<TapGestureRecognizer> create(Action action = {});
    TapGestureRecognizer() = default;

    int numberOfTapsRequired() const { return m_tapsRequired; }
    void setNumberOfTapsRequired(int taps) { m_tapsRequired = taps; }
    int numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(int touches) { m_touchesRequired = touches; }

    void reset() override;

protected:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

private:
    int m_tapsRequired = 1;
    int m_touchesRequired = 1;
    int m_taps = 0;
    Point m_start;
};

} // namespace kit::ui
