/*
 * Draws a flag and a heading at fixed positions above a wrapped description. heightFor and draw
 * both measure the description through descSize, so a frame made with heightFor fits the text as
 * long as both use the same width. Setting the description or the picture requests a redraw, while
 * setType only stores a value that the next draw reads.
 */
#include "Purchase/ProductFooterView.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/DrawingContext.h"

#include <map>

namespace zelmora {

namespace {

std::string flagName(const std::string& type)
{
    static const std::map<std::string, const char*> flags = { { "stamp", "flag_zmyp" }, { "preferential", "flag_sjtc" },
        { "diamond", "flag_zshy" }, { "mailsend", "flag_fxby" }, { "mailread", "flag_kxby" } };
    auto known = flags.find(type);
    // A type outside the table names its own flag, so "golden" asks for "flag_golden".
    return known != flags.end() ? known->second : kit::format("flag_%@", type);
}

kit::ui::Size descSize(const std::string& detailDesc, double width)
{
    // Taking 50 off leaves 25 on either side of the text, so a footer 320 wide wraps at 270. The
    // height of 100000 is there so that it does not limit the text.
    return kit::ui::TextMeasurer::sizeOfText(detailDesc, kit::ui::Font::systemFont(12), { width - 50, 100000 },
        kit::ui::LineBreakMode::WordWrap);
}

} // namespace

ProductFooterView::ProductFooterView(kit::ui::Rect frame)
    : View(frame)
{
    setBackgroundColor(kit::ui::Color::clear());
}

double ProductFooterView::heightFor(const std::string& detailDesc, double width)
{
    // The text starts 35 down, which leaves 5 below it: a text 60 high needs 100.
    return descSize(detailDesc, width).height + 40;
}

void ProductFooterView::setDetailDesc(std::string detailDesc)
{
    m_detailDesc = std::move(detailDesc);
    setNeedsDisplay();
}

void ProductFooterView::setImage(std::shared_ptr<kit::ui::Image> image)
{
    m_image = std::move(image);
    setNeedsDisplay();
}

void ProductFooterView::draw(kit::ui::DrawingContext& context)
{
    auto flag = kit::ui::Image::imageNamed(flagName(m_type));
    // A bundled flag wins even after a downloaded picture has been set.
    context.drawImage(flag ? flag : m_image, { 20, 10, 15, 15 });
    context.setFillColor(kit::ui::Color::rgb255(51, 51, 51));
    context.drawText(kit::localized("buy_detail_footer"), kit::ui::Point { 45, 8 }, kit::ui::Font::boldSystemFont(15));
    context.setFillColor(kit::ui::Color::rgb255(101, 101, 101));
    auto size = descSize(m_detailDesc, bounds().width());
    context.drawText(m_detailDesc, kit::ui::Rect { 25, 35, size.width, size.height }, kit::ui::Font::systemFont(12));
}

} // namespace zelmora
