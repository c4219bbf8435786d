#pragma once

// A row of the client-25 square list, drawn: the row's picture on the left, its title in bold and
// one or two lines of summary beside it; white texts while the row is highlighted.

#include "kit/foundation/Value.h"
#include "kit/ui/View.h"

#include <memory>

namespace zelmora {

class SquareCellView final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kTextLeft = 88;

    static std::shared_ptr<SquareCellView> create(kit::ui::Rect frame);
    SquareCellView(Private, kit::ui::Rect frame);

    void setSquareDicInfo(kit::Value info);
    void setHighlighted(bool highlighted);

    void draw(kit::ui::DrawingContext& context) override;

private:
    kit::Value m_squareDicInfo;
    bool m_highlighted = false;
};

} // namespace zelmora
