/*
 * Draws each glyph from a few strokes and fills at fixed points inside the box that glyphSize()
 * gives. drawGlyph() is shared by the view's own draw() and by detailButtonImage(), so the picture
 * and the view look the same. A change to a glyph's size has to be matched by the fixed
 * coordinates in drawGlyph().
 */
#include "kit/ui/CellAccessoryView.h"

#include "kit/media/ImageContext.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/Screen.h"

namespace kit::ui {

namespace {

const Color chevronColor = Color::rgb(0.78, 0.78, 0.8);
const Color tintColor = Color::systemTintColor();

// An open line through the points in order; the first only sets the start, and an empty list gives
// an empty path.
Path polyline(std::initializer_list<Point> points)
{
    Path path;
    bool first = true;
    for (const auto& point : points) {
        if (first)
            path.moveTo(point);
        else
            path.lineTo(point);
        first = false;
    }
    return path;
}

} // namespace

std::shared_ptr<CellAccessoryView> CellAccessoryView::create(CellAccessoryGlyph glyph)
{
    return std::make_shared<CellAccessoryView>(glyph);
}

CellAccessoryView::CellAccessoryView(CellAccessoryGlyph glyph)
    : View({ {}, glyphSize(glyph) })
    , m_glyph(glyph)
{
    // The glyph covers only part of its box, so what lies behind has to be painted too.
    setOpaque(false);
    setUserInteractionEnabled(false);
}

Size CellAccessoryView::glyphSize(CellAccessoryGlyph glyph)
{
    switch (glyph) {
    case CellAccessoryGlyph::Chevron:
        return { 8, 13 };
    case CellAccessoryGlyph::Checkmark:
        return { 14, 11 };
    case CellAccessoryGlyph::DetailButton:
        return { 22, 22 };
    }
    return {};
}

void CellAccessoryView::drawGlyph(DrawingContext& context, CellAccessoryGlyph glyph)
{
    Size size = glyphSize(glyph);
    switch (glyph) {
    case CellAccessoryGlyph::Chevron:
        context.setStrokeColor(chevronColor);
        context.setLineWidth(2);
        // In the 8 by 13 box the tip lies at (6.5, 6.5), between ends at (1, 1) and (1, 12).
        context.strokePath(polyline({ { 1, 1 }, { size.width - 1.5, size.height / 2 }, { 1, size.height - 1 } }));
        break;
    case CellAccessoryGlyph::Checkmark:
        context.setStrokeColor(tintColor);
        context.setLineWidth(2);
        context.strokePath(polyline({ { 1, 6 }, { 5, 10 }, { size.width - 1, 1 } }));
        break;
    case CellAccessoryGlyph::DetailButton: {
        context.setStrokeColor(tintColor);
        context.setLineWidth(1);
        // Inset by half the line width, so the stroke's outer edge touches the 22-point box
        // without being cut off.
        context.strokeEllipse({ 0.5, 0.5, size.width - 1, size.height - 1 });
        context.setFillColor(tintColor);
        // The dot spans x 10 to 12 and y 5 to 7; the stem below keeps the same x and runs from y 9
        // to 17.
        context.fillEllipse({ size.width / 2 - 1, 5, 2, 2 });
        context.fillRect({ size.width / 2 - 1, 9, 2, 8 });
        break;
    }
    }
}

std::shared_ptr<Image> CellAccessoryView::detailButtonImage()
{
    Size size = glyphSize(CellAccessoryGlyph::DetailButton);
    // drawGlyph() takes a DrawingContext, so the glyph is recorded first and then replayed into
    // the bitmap.
    DrawingContext drawing({ {}, size });
    drawGlyph(drawing, CellAccessoryGlyph::DetailButton);
    ImageContext context(size, false, Screen::mainScreen().scale());
    drawing.replay(context);
    return context.takeImage();
}

void CellAccessoryView::draw(DrawingContext& context)
{
    drawGlyph(context, m_glyph);
}

} // namespace kit::ui
