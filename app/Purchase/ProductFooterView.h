#pragma once

// The footer of a product page: the group's flag, "about this service" and the group's long
// description.

#include "kit/ui/View.h"

#include <memory>
#include <string>

namespace kit::ui {
class Image;
}

namespace zelmora {

class ProductFooterView final : public kit::ui::View {
public:
    explicit ProductFooterView(kit::ui::Rect frame);

    // The height that shows `detailDesc` whole in a footer `width` wide.
    static double heightFor(const std::string& detailDesc, double width);

    void setType(std::string type) { m_type = std::move(type); }
    const std::string& type() const { return m_type; }
    void setDetailDesc(std::string detailDesc);
    // The downloaded picture, drawn when the bundle has no flag for the type.
    void setImage(std::shared_ptr<kit::ui::Image> image);

    void draw(kit::ui::DrawingContext& context) override;

private:
    std::string m_type;
    std::string m_detailDesc;
    std::shared_ptr<kit::ui::Image> m_image;
};

} // namespace zelmora
