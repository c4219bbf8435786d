#pragma once

// A block of grey text that sizes itself to what it shows; the account pages put one under each
// of their sections.

#include "kit/ui/View.h"

#include <string>

namespace zelmora {

class ServiceDetailView final : public kit::ui::View {
public:
    explicit ServiceDetailView(kit::ui::Rect frame);

    // Keeps the origin and width; the height becomes the wrapped text's plus 30.
    void setDetailStr(std::string detailStr);

    void draw(kit::ui::DrawingContext& context) override;

private:
    kit::ui::Size textSize() const;

    std::string m_detailStr;
};

} // namespace zelmora
