#pragma once

// Recognises two fingers moving apart or together; scale is the distance between them relative
// to where they started.

#include "kit/ui/GestureRecognizer.h"

namespace kit::ui {

class PinchGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<PinchGestureRecognizer> create(Action action = {});
    PinchGestureRecognizer() = default;

    double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }
    // Scale change per second of the last move.
    double velocity() const { return m_velocity; }

    void reset() override;

protected:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

private:
    double spread() const;

    double m_startSpread = 0;
    double m_scale = 1;
    double m_velocity = 0;
    double m_lastTime = 0;
};

} // namespace kit::ui
