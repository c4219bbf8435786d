#pragma once

// The radar chart of the trust score page: one axis per partial score, clockwise from straight up
// (turned 0.02 rad), the scores' polygon filled, two rings at half and full radius, the axes, and
// each axis's name over its percentage at the end of the axis.

#include "Profile/ProfileRequests.h"

#include "kit/ui/View.h"

#include <memory>
#include <vector>

namespace zelmora {

class SpiderView final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kRadius = 75;
    static constexpr double kTurn = 0.02;

    static std::shared_ptr<SpiderView> initWithFrame(kit::ui::Rect frame, std::vector<TrustReply::Entry> trustAry);
    SpiderView(Private, kit::ui::Rect frame, std::vector<TrustReply::Entry> trustAry);

    // The point `r` from the centre in the direction `q` (clockwise from up).
    kit::ui::Point pointWithR(double r, double q) const;
    // The point of axis `i`'s score in the direction `q`; the centre for an index past the list.
    kit::ui::Point perPointWithI(size_t i, double q) const;
    // Where axis `i`'s label stands.
    static double labelRadius(size_t i);

    void draw(kit::ui::DrawingContext& context) override;

private:
    double stepAngle() const;
    void drawLabels(kit::ui::DrawingContext& context) const;

    std::vector<TrustReply::Entry> m_trustAry;
};

} // namespace zelmora
