#pragma once

// Delivers touch sequences to one view tree, as the platform's window does: the touch-down point
// is hit-tested once, the gesture recognisers of the hit view and its ancestors see each phase
// first, then the hit view (unless a recogniser took the gesture and cancelled its touches).
// Taps in quick succession at nearly the same place count up the touches' tap count.

#include "kit/ui/Touch.h"

#include <memory>
#include <vector>

namespace kit::ui {

class GestureRecognizer;
class View;

class TouchDispatcher {
public:
    static constexpr double multiTapInterval = 0.35;
    static constexpr double multiTapDistance = 20;

    explicit TouchDispatcher(std::weak_ptr<View> root) : m_root(std::move(root)) { }

    // Starts a sequence with one touch per point (root coordinates). Answers the touches; their
    // view is null when nothing accepted them.
    TouchSet touchesBegan(const std::vector<Point>& points);
    // Moves the touches of the running sequence, one point each.
    void touchesMoved(const std::vector<Point>& points);
    void touchesEnded();
    void touchesCancelled();
    bool isTracking() const { return !m_touches.empty(); }
    std::shared_ptr<View> hitView() const { return m_hitView; }

private:
    using Delivery = void (GestureRecognizer::*)(const TouchSet&, const Event&);
    void collectRecognizers(const Touch& first);
    void deliverToRecognizers(Delivery delivery);
    void failOthersOf(const GestureRecognizer& winner);
    bool cancelViewIfClaimed();
    void finishSequence();
    int nextTapCount(Point point, double now);
    Event makeEvent() const;

    std::weak_ptr<View> m_root;
    TouchSet m_touches;
    std::shared_ptr<View> m_hitView;
    std::vector<std::shared_ptr<GestureRecognizer>> m_recognizers;
    bool m_viewCancelled = false;
    double m_lastTapTime = -1;
    Point m_lastTapPoint;
    int m_lastTapCount = 0;
};

} // namespace kit::ui
