/*
 * Draws a group row from a shared PurchaseInfo and draws nothing until one is set. The picture or
 * its substitute is centred in the row's height, while the texts and the sale tag keep fixed
 * distances from the top. A picture put into the same PurchaseInfo later shows only at the next
 * redraw.
 */
#include "Purchase/PurchaseCellView.h"

#include "Purchase/PurchaseDrawing.h"
#include "Purchase/PurchaseInfo.h"

#include "kit/media/Image.h"
#include "kit/media/Path.h"
#include "kit/ui/DrawingContext.h"

namespace zelmora {

PurchaseCellView::PurchaseCellView(kit::ui::Rect frame)
    : View(frame)
{
    setBackgroundColor(kit::ui::Color::clear());
}

void PurchaseCellView::setPurchaseInfo(std::shared_ptr<PurchaseInfo> info)
{
    m_purchaseInfo = std::move(info);
    setNeedsDisplay();
}

void PurchaseCellView::draw(kit::ui::DrawingContext& context)
{
    if (!m_purchaseInfo)
        return;
    const auto& info = *m_purchaseInfo;
    double width = bounds().width();
    double y0 = (bounds().height() - 64) / 2;
    if (info.image) {
        context.drawImage(info.image, { 25, y0, 64, 64 });
    } else {
        context.setFillColor(kit::ui::Color::rgb255(226, 226, 226));
        // The tile is inset by 5 within the picture's 64 square, and the logo is centred in it:
        // (64 - 21) / 2 gives 21.5.
        context.fillPath(kit::ui::Path::roundedRect({ 30, y0 + 5, 54, 54 }, 5));
        context.drawImage(kit::ui::Image::imageNamed("product_logo"), { 32, y0 + 21.5, 50, 21 });
    }
    context.setFillColor(kit::ui::Color::rgb255(51, 51, 51));
    context.drawText(info.name, kit::ui::Point { 95, 14 }, kit::ui::Font::boldSystemFont(17));
    context.setFillColor(kit::ui::Color::rgb255(101, 101, 101));
    context.drawText(info.desc, kit::ui::Rect { 95, 40, width - 120, 40 }, kit::ui::Font::systemFont(12),
        kit::ui::LineBreakMode::TruncatingTail);
    // The tag is measured first so that it ends 30 from the right edge: in a row 320 wide, a tag
    // 40 wide starts at 250.
    if (!info.saleText.empty())
        PurchaseDrawing::drawSaleTag(context, info.saleText, width - 30 - PurchaseDrawing::saleTagSize(info.saleText).width, 14);
}

} // namespace zelmora
