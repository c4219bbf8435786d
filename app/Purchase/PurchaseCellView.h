#pragma once

// One group row of the buy centre: its picture (or the product logo on a grey tile), its name and
// short description, and its sale tag.

#include "kit/ui/View.h"

#include <memory>

namespace zelmora {

class PurchaseInfo;

class PurchaseCellView final : public kit::ui::View {
public:
    explicit PurchaseCellView(kit::ui::Rect frame);

    // Setting it redraws.
    void setPurchaseInfo(std::shared_ptr<PurchaseInfo> info);

    void draw(kit::ui::DrawingContext& context) override;

private:
    std::shared_ptr<PurchaseInfo> m_purchaseInfo;
};

} // namespace zelmora
