#pragma once

// One product row of a product page: its picture, its name with a leading number drawn larger
// ("30" then "stamps"), its description, and its price with the sale tag.

#include "kit/ui/View.h"

#include <memory>
#include <string>
#include <utility>

namespace zelmora {

class ProductInfo;

class ProductCellView final : public kit::ui::View {
public:
    explicit ProductCellView(kit::ui::Rect frame);

    // Setting it redraws.
    void setProductInfo(std::shared_ptr<ProductInfo> product);
    const std::shared_ptr<ProductInfo>& productInfo() const { return m_productInfo; }
    void setPreferential_tab(bool tab) { m_preferentialTab = tab; }

    // A name's leading number (the empty text for none, or 0) and the rest after its first occurrence.
    static std::pair<std::string, std::string> splitName(const std::string& name);

    void draw(kit::ui::DrawingContext& context) override;

private:
    void drawName(kit::ui::DrawingContext& context, double x0);

    std::shared_ptr<ProductInfo> m_productInfo;
    bool m_preferentialTab = false;
};

} // namespace zelmora
