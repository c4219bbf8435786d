/*
 * Measures and draws one wrapped text in the 12-point system font. setDetailStr stores the text
 * first, then derives the height from it; draw measures again by the same rule.
 */
#include "Purchase/ServiceDetailView.h"

#include "kit/media/TextMeasurer.h"
#include "kit/ui/DrawingContext.h"

namespace zelmora {

ServiceDetailView::ServiceDetailView(kit::ui::Rect frame)
    : View(frame)
{
    setBackgroundColor(kit::ui::Color::clear());
}

kit::ui::Size ServiceDetailView::textSize() const
{
    // The 50 leaves 25 on each side, matching the x in draw: a view 320 wide wraps at 270.
    return kit::ui::TextMeasurer::sizeOfText(m_detailStr, kit::ui::Font::systemFont(12), { frame().width() - 50, 100000 },
        kit::ui::LineBreakMode::WordWrap);
}

void ServiceDetailView::setDetailStr(std::string detailStr)
{
    m_detailStr = std::move(detailStr);
    auto resized = frame();
    // Of the 30, 15 lie above the text, as in draw, and 15 below.
    resized.size.height = textSize().height + 30;
    setFrame(resized);
    setNeedsDisplay();
}

void ServiceDetailView::draw(kit::ui::DrawingContext& context)
{
    context.setFillColor(kit::ui::Color::rgb255(189, 189, 189));
    auto size = textSize();
    context.drawText(m_detailStr, kit::ui::Rect { 25, 15, size.width, size.height }, kit::ui::Font::systemFont(12));
}

} // namespace zelmora
