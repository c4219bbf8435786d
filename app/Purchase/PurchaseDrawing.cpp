/*
 * Static drawing helpers for the purchase screens, plus one table that ties service ids to group
 * types and flag images. The sale tag is measured and painted with the same cached font, so a row
 * can call saleTagSize to place a tag and drawSaleTag then fills exactly that box. The flag table
 * has two readers: typeOfService searches it by id, and the header walks it in order, so moving an
 * entry moves its flag on screen.
 */
#include "Purchase/PurchaseDrawing.h"

#include "kit/media/Image.h"
#include "kit/media/Path.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TableView.h"

namespace zelmora {

namespace {

const kit::ui::Font& purchaseTagFont()
{
    static const kit::ui::Font font = kit::ui::Font::systemFont(11);
    return font;
}

} // namespace

const std::array<ServiceFlag, 6>& PurchaseDrawing::serviceFlags()
{
    static const std::array<ServiceFlag, 6> flags = { {
        { 150, "preferential", "flag_sjtc" },
        { 40, "diamond", "flag_zshy" },
        { 38, "mailread", "flag_kxby" },
        { 41, "mailsend", "flag_fxby" },
        { 115, "silver", "flag_silver" },
        { 15002, "golden", "flag_golden" },
    } };
    return flags;
}

std::string PurchaseDrawing::typeOfService(int serviceId)
{
    for (const auto& flag : serviceFlags()) {
        if (flag.serviceId == serviceId)
            return flag.type;
    }
    return {};
}

kit::ui::Size PurchaseDrawing::saleTagSize(std::string_view text)
{
    auto size = kit::ui::TextMeasurer::sizeOfText(text, purchaseTagFont());
    // The 8 extra points are side padding: drawSaleTag starts the text 4.5 in, which leaves 3.5 on
    // the right.
    return { size.width + 8, size.height };
}

void PurchaseDrawing::drawSaleTag(kit::ui::DrawingContext& context, std::string_view text, double x, double y)
{
    auto size = saleTagSize(text);
    context.setFillColor(kit::ui::Color::rgb255(255, 138, 0));
    // Capping the radius at half the height keeps the corners from overlapping: a tag 10 high gets
    // 5, one 14 high gets 6.
    context.fillPath(kit::ui::Path::roundedRect({ x, y, size.width, size.height }, std::min(6.0, size.height / 2)));
    context.setFillColor(kit::ui::Color::whiteColor());
    context.drawText(text, kit::ui::Point { x + 4.5, y + 0.5 }, purchaseTagFont());
}

std::shared_ptr<kit::ui::Image> PurchaseDrawing::stretchedImage(const char* name)
{
    auto image = kit::ui::Image::imageNamed(name);
    if (!image)
        return nullptr;
    auto size = image->size();
    // The caps are half the size rounded down, so an image 21 wide keeps a left cap of 10.
    return image->stretchableImageWithLeftCapWidth(int(size.width / 2), int(size.height / 2));
}

std::shared_ptr<kit::ui::ImageView> PurchaseDrawing::stretchedBackground(const char* name)
{
    return kit::ui::ImageView::create(stretchedImage(name));
}

std::shared_ptr<kit::ui::TableView> PurchaseDrawing::addProductTable(kit::ui::View& root)
{
    auto table = kit::ui::TableView::create(root.bounds(), kit::ui::TableViewStyle::Plain);
    table->setBackgroundColor(kit::ui::Color::colorWithPatternImage(kit::ui::Image::imageNamed("home_background.png")));
    table->setSeparatorStyle(kit::ui::TableViewCellSeparatorStyle::None);
    table->setAutoresizingMask(root.autoresizingMask());
    root.addSubview(table);
    return table;
}

} // namespace zelmora
