/*
 * Paints the score summary by hand and leaves the chart to a SpiderView child. The scores are
 * fixed when the header is created, so a new reply needs a new header. In draw, the summary is a
 * chain of text pieces in which each one starts where the last ended, so translated texts of
 * different length still line up.
 */
#include "Profile/TrustHeaderView.h"

#include "Profile/SpiderView.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/media/Path.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/DrawingContext.h"

namespace zelmora {

namespace {

using kit::ui::Color;

const Color kTitleColour = Color::rgb255(8, 92, 176);
const Color kHighlight = Color::rgb255(230, 26, 87);
const Color kTextColour = Color::rgb255(85, 85, 85);
const Color kLineColour = Color::rgb255(58, 136, 215);

} // namespace

std::shared_ptr<TrustHeaderView> TrustHeaderView::initWithFrame(kit::ui::Rect frame, double score, double beat,
    std::vector<TrustReply::Entry> trustAry)
{
    auto header = std::make_shared<TrustHeaderView>(Private {}, frame, score, beat);
    // The chart runs from 82 to 82 + 243 = 325, which leaves 20 of the 345 high header below it.
    header->m_spiderView
        = SpiderView::initWithFrame({ 0, kSpiderTop, frame.width(), kSpiderHeight }, std::move(trustAry));
    header->addSubview(header->m_spiderView);
    return header;
}

TrustHeaderView::TrustHeaderView(Private, kit::ui::Rect frame, double score, double beat)
    : View(frame)
    , m_score(score)
    , m_beat(beat)
{
    setBackgroundColor(Color::clear());
}

double TrustHeaderView::drawPiece(kit::ui::DrawingContext& context, const std::string& text, double x, double y,
    const kit::ui::Font& font, const Color& colour)
{
    context.setFillColor(colour);
    // Adds the drawn width to x; a piece 60 wide drawn at 50 answers 110.
    return x + context.drawText(text, { x, y }, font).width;
}

void TrustHeaderView::draw(kit::ui::DrawingContext& context)
{
    const double width = bounds().width();
    context.drawImageAtPoint(kit::ui::Image::imageNamed("trust_header_bg"), { 0, 0 });
    context.drawImageAtPoint(kit::ui::Image::imageNamed("trust_icon"), { 16, 7 });
    // The panel is skipped when its image is missing. It stretches to the view's width and covers
    // 55 to 335, behind the chart and its title.
    if (auto background = kit::ui::Image::imageNamed("trust_bg"))
        context.drawImage(background->stretchableImageWithLeftCapWidth(160, 40), { 0, 55, width, 280 });

    const auto big = kit::ui::Font::systemFont(16);
    const auto small = kit::ui::Font::systemFont(14);
    double x = drawPiece(context, kit::localized("trust_header"), 50, 10, big, kTitleColour) + 5;
    // The localized text is itself the format, so each translation needs one placeholder that
    // takes a double.
    x = drawPiece(context, kit::format(kit::localized("trust_header_score").c_str(), m_score), x, 10, big, kHighlight) + 5;
    x = drawPiece(context, kit::localized("trust_header_beat"), x, 12, small, kTextColour);
    x = drawPiece(context, kit::format("%.f%%", m_beat), x, 12, small, kHighlight);
    drawPiece(context, kit::localized("trust_header_beat_others"), x, 12, small, kTextColour);
    drawPiece(context, kit::localized("trust_spider_title"), 23, 61, small, kTitleColour);

    context.setStrokeColor(kLineColour);
    context.setLineWidth(2);
    // A stroke is centred on its path, so at height 345 this 2 wide line covers 342 to 344 and
    // stays inside the view.
    const double y = bounds().height() - 2;
    context.strokePath(kit::ui::Path::line({ 0, y }, { width, y }));
}

} // namespace zelmora
