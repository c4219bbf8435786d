/*
 * Draws one list row by hand from a keyed value and a highlight flag. The two setters store their
 * state and ask for a redraw, and draw() reads both again each time. Neither setter depends on the
 * other, so they may be called in either order.
 */
#include "Square/SquareCellView.h"

#include "Extends/NSDictionary+Additions.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/DrawingContext.h"

namespace zelmora {

using kit::ui::Color;
using kit::ui::Font;

std::shared_ptr<SquareCellView> SquareCellView::create(kit::ui::Rect frame)
{
    return std::make_shared<SquareCellView>(Private {}, frame);
}

SquareCellView::SquareCellView(Private, kit::ui::Rect frame)
    : View(frame)
{
    setBackgroundColor(Color::whiteColor());
}

void SquareCellView::setSquareDicInfo(kit::Value info)
{
    m_squareDicInfo = std::move(info);
    setNeedsDisplay();
}

void SquareCellView::setHighlighted(bool highlighted)
{
    // Setting the same state again costs no redraw.
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void SquareCellView::draw(kit::ui::DrawingContext& context)
{
    const double width = bounds().width();
    const Color titleColour = m_highlighted ? Color::whiteColor() : Color::rgb255(51, 51, 51);
    const Color summaryColour = m_highlighted ? Color::whiteColor() : Color::rgb255(101, 101, 101);
    context.setFillColor(titleColour);
    // Texts start at 88 and are 108 narrower than the row, which leaves 20 on the right: in a 320
    // row they run from 88 to 300.
    context.drawText(kit::localized(getStringValueForKey(m_squareDicInfo, "name", "")),
        kit::ui::Rect { kTextLeft, 18, width - 108, 22 }, Font::boldSystemFont(14));
    context.setFillColor(summaryColour);
    context.drawText(kit::localized(getStringValueForKey(m_squareDicInfo, "summary", "")),
        kit::ui::Rect { kTextLeft, 40, width - 108, 44 }, Font::systemFont(12));
    auto image = getWholeStringValueForKey(m_squareDicInfo, "image", "");
    // Without a picture name the texts keep their place.
    if (!image.empty())
        context.drawImage(kit::ui::Image::imageNamed(image), { 10, 15, 63, 63 });
}

} // namespace zelmora
