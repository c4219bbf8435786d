/*
 * Draws the trust scores as a polygon over a web, working in polar coordinates. Both drawing
 * passes multiply stepAngle by an entry's index to get its direction, and pointWithR turns radius
 * and direction into view coordinates. The entries are handed over at construction and only read
 * afterwards, so other scores need a new view.
 */
#include "Profile/SpiderView.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Path.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/DrawingContext.h"

#include <cmath>
#include <numbers>

namespace zelmora {

namespace {

using kit::ui::Color;

const Color kValueFill = Color::rgb255(81, 160, 240);
const Color kWebStroke = Color::rgb255(58, 136, 215);
const Color kAxisStroke = Color::rgb255(183, 183, 183);
const Color kNameColour = Color::rgb255(85, 85, 85);
const Color kValueColour = Color::rgb255(230, 26, 87);
constexpr double kLabelFontSize = 14;

} // namespace

std::shared_ptr<SpiderView> SpiderView::initWithFrame(kit::ui::Rect frame, std::vector<TrustReply::Entry> trustAry)
{
    return std::make_shared<SpiderView>(Private {}, frame, std::move(trustAry));
}

SpiderView::SpiderView(Private, kit::ui::Rect frame, std::vector<TrustReply::Entry> trustAry)
    : View(frame)
    , m_trustAry(std::move(trustAry))
{
    setBackgroundColor(Color::clear());
}

double SpiderView::stepAngle() const
{
    // Seven entries give about 0.898 rad, or 51.4 degrees. An empty list would divide by zero,
    // which is why draw returns before asking for the angle.
    return 2 * std::numbers::pi / double(m_trustAry.size());
}

kit::ui::Point SpiderView::pointWithR(double r, double q) const
{
    const auto size = bounds().size;
    // View y grows downwards, so subtracting the cosine makes direction 0 point up.
    return { size.width / 2 + r * std::sin(q + kTurn), size.height / 2 - r * std::cos(q + kTurn) };
}

kit::ui::Point SpiderView::perPointWithI(size_t i, double q) const
{
    if (i >= m_trustAry.size())
        return pointWithR(0, q);
    // Scores are percentages of the outer ring: 80 lies 80 / 100 * 75 = 60 from the centre.
    return pointWithR(m_trustAry[i].value / 100 * kRadius, q);
}

double SpiderView::labelRadius(size_t i)
{
    if (i == 0)
        return 95;
    // With seven axes, 2 and 5 are the closest to horizontal, where a centred label reaches
    // furthest back towards the web, so they stand further out.
    return i == 2 || i == 5 ? 111 : 103;
}

void SpiderView::draw(kit::ui::DrawingContext& context)
{
    if (m_trustAry.empty())
        return;
    const size_t n = m_trustAry.size();
    const double a = stepAngle();
    std::vector<kit::ui::Point> values;
    for (size_t i = 0; i < n; ++i)
        values.push_back(perPointWithI(i, a * double(i)));
    // The fill goes first so that the rings and axes stay visible on top of it.
    context.setFillColor(kValueFill);
    context.fillPath(kit::ui::Path::polygon(values));

    context.setStrokeColor(kWebStroke);
    context.setLineWidth(1);
    for (double radius : { kRadius / 2, kRadius }) {
        std::vector<kit::ui::Point> ring;
        for (size_t i = 0; i < n; ++i)
            ring.push_back(pointWithR(radius, a * double(i)));
        context.strokePath(kit::ui::Path::polygon(ring));
    }
    context.setStrokeColor(kAxisStroke);
    const kit::ui::Point centre = pointWithR(0, 0);
    for (size_t i = 0; i < n; ++i)
        context.strokePath(kit::ui::Path::line(centre, pointWithR(kRadius, a * double(i))));
    drawLabels(context);
}

void SpiderView::drawLabels(kit::ui::DrawingContext& context) const
{
    const auto font = kit::ui::Font::systemFont(kLabelFontSize);
    const double a = stepAngle();
    for (size_t i = 0; i < m_trustAry.size(); ++i) {
        const auto point = pointWithR(labelRadius(i), a * double(i));
        const auto name = kit::localized("trust_" + m_trustAry[i].name);
        const auto nameSize = kit::ui::TextMeasurer::sizeOfText(name, font);
        context.setFillColor(kNameColour);
        // The name ends at the point and the value starts 2 above it, which keeps the two lines
        // close together.
        context.drawText(name, { point.x - nameSize.width / 2, point.y - nameSize.height }, font);
        const auto value = kit::format("%.f%%", m_trustAry[i].value);
        const auto valueSize = kit::ui::TextMeasurer::sizeOfText(value, font);
        context.setFillColor(kValueColour);
        context.drawText(value, { point.x - valueSize.width / 2, point.y - 2 }, font);
    }
}

} // namespace zelmora
