/*
 * Draws one application's row by hand instead of stacking subviews. The setters store their value
 * and request a redraw, and draw() then lays out icon, name and description from the AppInfo of
 * that moment.
 */
#include "Promotion/AppItemView.h"

#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/DrawingContext.h"

namespace zelmora {

namespace {

constexpr double kAppItemTextLeft = 53;
constexpr double kMaxTextWidth = 160;
constexpr double kNameMinimumFontSize = 13;

} // namespace

std::shared_ptr<AppItemView> AppItemView::create(kit::ui::Rect frame)
{
    auto view = std::make_shared<AppItemView>(frame);
    view->setBackgroundColor(kit::ui::Color::clear());
    return view;
}

// The entry is shared, not copied. A change to it, such as an icon that has arrived, shows only
// after a redraw, so callers set the same entry again.
void AppItemView::setInfo(std::shared_ptr<AppInfo> info)
{
    m_info = std::move(info);
    setNeedsDisplay();
}

void AppItemView::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void AppItemView::draw(kit::ui::DrawingContext& context)
{
    if (!m_info)
        return;
    auto icon = m_info->appIcon ? m_info->appIcon : kit::ui::Image::imageNamed("app_app");
    // With 7 points above it, the 36-point icon sits in the middle of a 50-point row.
    context.drawImage(icon, { 2, 7, 36, 36 });
    const auto nameFont = kit::ui::Font::boldSystemFont(16);
    double descriptionX = kAppItemTextLeft;
    double descriptionY = 17;
    if (!m_info->appName.empty()) {
        context.setFillColor(kit::ui::Color::black());
        context.drawText(m_info->appName, kit::ui::Point { kAppItemTextLeft, 17 }, kMaxTextWidth, nameFont,
            kit::ui::LineBreakMode::TruncatingTail);
        double size = kit::ui::TextMeasurer::fittingFontSize(m_info->appName, nameFont, kMaxTextWidth, kNameMinimumFontSize);
        // The cap matters for a name that is too wide even at the smallest size. A name 100 points
        // wide puts the description at 53 + 100 + 10 = 163, and the cap keeps that position at 223
        // or less. Without a name the description starts at 53.
        double nameWidth = std::min(kMaxTextWidth,
            kit::ui::TextMeasurer::widthOfText(m_info->appName, kit::ui::Font::boldSystemFont(size)));
        descriptionX = kAppItemTextLeft + nameWidth + 10;
        descriptionY = 21;
    }
    context.setFillColor(kit::ui::Color::darkGrayColor());
    context.drawText(m_info->description, kit::ui::Point { descriptionX, descriptionY }, kMaxTextWidth,
        kit::ui::Font::systemFont(12), kit::ui::LineBreakMode::TruncatingTail);
}

} // namespace zelmora
