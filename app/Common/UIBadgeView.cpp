/*
 * Draws a count in a rounded capsule with a white rim and a gloss over its upper part. Setters
 * store the state, and draw() derives the rest from it: capsuleFrame() measures the text,
 * fillColor() looks at the parent cell, and drawGloss() finishes on top. Layers are painted back
 * to front, so the order of the steps in draw() matters.
 */
#include "Common/UIBadgeView.h"

#include "kit/media/Gradient.h"
#include "kit/media/Path.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/TableViewCell.h"

#include <numbers>

namespace zelmora {

using kit::ui::Color;
using kit::ui::Path;
using kit::ui::Rect;

namespace {

// The upper half of the badge: round top corners of 8, tighter bottom corners of 4.
Path glossShape(Rect rect)
{
    constexpr double pi = std::numbers::pi;
    constexpr double top = 8;
    constexpr double bottom = 4;
    Path path;
    // Starts on the top edge just after the left corner and runs through the top right, bottom
    // right, bottom left and top left corners. The straight edges come from joining the end of one
    // arc to the start of the next.
    path.moveTo({ rect.minX() + top, rect.minY() });
    path.addArc({ rect.maxX() - top, rect.minY() + top }, top, -pi / 2, 0, true);
    path.addArc({ rect.maxX() - bottom, rect.maxY() - bottom }, bottom, 0, pi / 2, true);
    path.addArc({ rect.minX() + bottom, rect.maxY() - bottom }, bottom, pi / 2, pi, true);
    path.addArc({ rect.minX() + top, rect.minY() + top }, top, pi, 3 * pi / 2, true);
    path.closePath();
    return path;
}

kit::ui::Gradient glossGradient()
{
    // Pairs of location and white alpha: opaque at the start, fading quickly to 0.2 by a quarter
    // of the way and slowly after that.
    const std::pair<double, double> stops[] = { { 0, 1.0 }, { 0.1, 0.55 }, { 0.25, 0.2 }, { 0.4, 0.2 },
        { 0.45, 0.15 }, { 0.5, 0.1 }, { 0.65, 0.1 }, { 0.75, 0.05 }, { 1.0, 0.05 } };
    kit::ui::Gradient gradient;
    for (auto [location, alpha] : stops)
        gradient.stops.push_back({ location, Color::white(1, alpha) });
    return gradient;
}

} // namespace

std::shared_ptr<UIBadgeView> UIBadgeView::create(Rect frame)
{
    return std::make_shared<UIBadgeView>(frame);
}

UIBadgeView::UIBadgeView(Rect frame)
    : View(frame)
{
    setBackgroundColor(Color::clear());
}

void UIBadgeView::setBadgeString(std::optional<std::string> text)
{
    // Redraws at once, unlike the font and colour setters, which only store their value for the
    // next drawing.
    m_badgeString = std::move(text);
    setNeedsDisplay();
}

void UIBadgeView::setShadowEnabled(bool enabled)
{
    m_shadowEnabled = enabled;
    setNeedsDisplay();
}

Color UIBadgeView::fillColor() const
{
    // Without a living parent cell the badge keeps its normal colour.
    auto cell = m_parent.lock();
    if (cell && (cell->isHighlighted() || cell->isSelected()))
        return m_badgeColorHighlighted.value_or(Color::whiteColor());
    return m_badgeColor.value_or(Color::rgb255(31, 41, 255));
}

void UIBadgeView::setCentred(bool centred)
{
    m_centred = centred;
    setNeedsDisplay();
}

Rect UIBadgeView::capsuleFrame() const
{
    // A 16-point text gives a width of 25. Centred in bounds of 100 the capsule starts at 37.5,
    // otherwise at 2. A missing text measures 0 and still yields a 9-point capsule.
    double textWidth = m_badgeString ? kit::ui::TextMeasurer::sizeOfText(*m_badgeString, m_font).width : 0;
    double width = textWidth + 9;
    return { m_centred ? (bounds().width() - width) / 2 : 2, 2, width, 17 };
}

void UIBadgeView::draw(kit::ui::DrawingContext& context)
{
    const Rect frame = capsuleFrame();
    // The drawing below works from x 0 with 2 points to spare on both sides of the capsule, hence
    // the 4 here and the 2 taken off the shift. With a frame at 37.5 the shift is 35.5, and the
    // body drawn at 2 lands on 37.5 again, so capsuleFrame() and the picture agree.
    double capsule = frame.width() + 4;
    if (m_centred)
        context.translateCTM(frame.x() - 2, 0);
    if (m_shadowEnabled) {
        context.clearRect({ 0, 0, capsule, 21 });
        // The saved state confines the shadow to this backing shape; without the restore the body,
        // rim and text would cast it too.
        context.saveGState();
        context.setShadowWithColor({ 0, 3 }, 2, Color::rgb255(0, 0, 255));
        context.setFillColor(Color::whiteColor());
        context.fillPath(Path::roundedRect({ 2, 1, capsule - 4, 18 }, 8));
        context.restoreGState();
    }
    auto body = Path::roundedRect({ 2, 2, capsule - 4, 17 }, 8);
    context.setFillColor(fillColor());
    context.fillPath(body);
    context.setStrokeColor(Color::whiteColor());
    context.setLineWidth(2);
    context.strokePath(body);
    context.setFillColor(Color::whiteColor());
    if (m_badgeString)
        context.drawText(*m_badgeString, Rect { 7, 1, capsule, 21 }, m_font);
    drawGloss(context, capsule);
}

void UIBadgeView::drawGloss(kit::ui::DrawingContext& context, double capsuleWidth) const
{
    context.saveGState();
    // The clip ends at y 11.5 while the gradient runs from 1 to 42, so only about its first
    // quarter shows, alpha 1.0 down to 0.2. Restoring the state lifts the clip again.
    context.clipToPath(glossShape({ 2, 1, capsuleWidth - 4, 10.5 }));
    context.drawLinearGradient(glossGradient(), { 0, 1 }, { 0, 42 });
    context.restoreGState();
}

} // namespace zelmora
