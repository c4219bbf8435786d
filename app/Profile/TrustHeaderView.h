#pragma once

// The head of the trust score page: the overall score and the share of members it beats on two
// lines, the chart's title, and the radar chart of the partial scores under them.

#include "Profile/ProfileRequests.h"

#include "kit/graphics/Font.h"
#include "kit/ui/View.h"

#include <memory>
#include <vector>

namespace zelmora {

class SpiderView;

class TrustHeaderView final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kHeight = 345;
    static constexpr double kSpiderTop = 82;
    static constexpr double kSpiderHeight = 243;

    static std::shared_ptr<TrustHeaderView> initWithFrame(kit::ui::Rect frame, double score, double beat,
        std::vector<TrustReply::Entry> trustAry);
    TrustHeaderView(Private, kit::ui::Rect frame, double score, double beat);

    void draw(kit::ui::DrawingContext& context) override;

private:
    // Draws `text` at `x` and answers where the next piece starts.
    static double drawPiece(kit::ui::DrawingContext& context, const std::string& text, double x, double y,
        const kit::ui::Font& font, const kit::ui::Color& colour);

    double m_score = 0;
    double m_beat = 0;
    std::shared_ptr<SpiderView> m_spiderView;
};

} // namespace zelmora
