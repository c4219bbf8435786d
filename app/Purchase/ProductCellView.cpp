/*
 * Draws a product row from left to right in fixed columns, with the picture and the texts centred
 * on the row's height. setProductInfo stores the shared product and asks for a redraw; draw then
 * reads the product afresh and leaves the name to drawName, which splits it with splitName. No
 * measurement is kept between draws.
 */
#include "Purchase/ProductCellView.h"

#include "Extends/Zelmora_Color.h"
#include "Modal/ProductInfo.h"
#include "Purchase/PurchaseDrawing.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/DrawingContext.h"

namespace zelmora {

ProductCellView::ProductCellView(kit::ui::Rect frame)
    : View(frame)
{
    setBackgroundColor(kit::ui::Color::clear());
}

void ProductCellView::setProductInfo(std::shared_ptr<ProductInfo> product)
{
    m_productInfo = std::move(product);
    setNeedsDisplay();
}

std::pair<std::string, std::string> ProductCellView::splitName(const std::string& name)
{
    long long number = kit::longLongValueOfText(name);
    if (number == 0)
        return { {}, name };
    std::string digits = std::to_string(number);
    auto at = name.find(digits);
    // The digits are searched for because they need not sit at the start: "007 stamps" reads as 7,
    // found at index 2, which leaves " stamps". If the digits do not occur in the name, the whole
    // name is kept as the rest.
    return { digits, at == std::string::npos ? name : name.substr(at + digits.size()) };
}

void ProductCellView::draw(kit::ui::DrawingContext& context)
{
    if (!m_productInfo)
        return;
    const auto& product = *m_productInfo;
    double height = bounds().height();
    // A description of two or more UTF-16 units moves the picture and name left, from 55 to 30, to
    // leave it room.
    double x0 = kit::text::utf16Length(product.desc) >= 2 ? 30 : 55;
    auto picture = product.image ? product.image : kit::ui::Image::imageNamed(kit::format("product_%@", product.type));
    context.drawImage(picture, { x0, (height - 62) / 2, 52, 62 });
    // This colour also serves the name and the description, since drawName sets none of its own.
    context.setFillColor(Zelmora_Color::getColorWithName(product.rgb).value_or(kit::ui::Color::black()));
    drawName(context, x0);
    auto descFont = kit::ui::Font::systemFont(15);
    double size = kit::ui::TextMeasurer::fittingFontSize(product.desc, descFont, 95, 10);
    auto fitted = kit::ui::Font::systemFont(size);
    // Measured at the size the text shrinks to, between 15 and 10, so that its right edge lands on
    // 194: a text 60 wide starts at 134, one of 95 or more at 99.
    double descWidth = std::min(95.0, kit::ui::TextMeasurer::widthOfText(product.desc, fitted));
    double lineHeight = kit::ui::TextMeasurer::lineHeight(fitted);
    context.drawText(product.desc, kit::ui::Point { 194 - descWidth, (height - lineHeight) / 2 }, 95, descFont, 10,
        nullptr, kit::ui::LineBreakMode::TruncatingTail);
    context.drawImageAtPoint(kit::ui::Image::imageNamed("purchase_detail_cell_bg_line"), { 202, 0 });
    auto priceFont = kit::ui::Font::systemFont(17);
    context.setFillColor(kit::ui::Color::redColor());
    auto price = context.drawText(product.price,
        kit::ui::Point { 210, (height - kit::ui::TextMeasurer::lineHeight(priceFont)) / 2 }, priceFont);
    // The tag follows the drawn width of the price: a price 40 wide puts it at 252.
    if (!product.saleText.empty())
        PurchaseDrawing::drawSaleTag(context, product.saleText, 212 + price.width, 14);
}

void ProductCellView::drawName(kit::ui::DrawingContext& context, double x0)
{
    double height = bounds().height();
    auto [number, rest] = splitName(m_productInfo->name);
    double x = x0;
    if (!number.empty()) {
        auto numberFont = kit::ui::Font::fontWithName("Helvetica-Oblique", 20);
        double numberHeight = kit::ui::TextMeasurer::lineHeight(numberFont);
        // The rest of the name begins where the number ends, or at x0 when there is no number.
        x += context.drawText(number, kit::ui::Point { x0, (height - numberHeight) / 2 }, numberFont).width;
    }
    auto restFont = kit::ui::Font::fontWithName("Helvetica-BoldOblique", 12);
    context.drawText(rest, kit::ui::Point { x, (height - kit::ui::TextMeasurer::lineHeight(restFont)) / 2 }, 70,
        restFont, kit::ui::LineBreakMode::TruncatingTail);
}

} // namespace zelmora
