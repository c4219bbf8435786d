/*
 * Lays impression tags out in a paged grid. setImpressAry stores the list, computes the tap areas
 * and builds the labels, then asks for a redraw in which draw paints the bubbles. All three take
 * their places from bubbleRect with the same m_rowCount, so picture, words and tap area coincide.
 */
#include "Fate/ImpressScrollView.h"

#include "Extends/NSDictionary+Additions.h"

#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

#include <array>

namespace zelmora {

using namespace kit::ui;

namespace {

constexpr double kLeft = 10;
// A pitch is the bubble plus its gap: 93 + 10 across and 27 + 15 down.
constexpr double kColumnPitch = 103;
constexpr double kRowPitch = 42;
constexpr Size kBubbleSize { 93, 27 };
constexpr double kTextInsetX = 13;
constexpr double kTextInsetY = 5;
constexpr double kTextWidth = 74;

Font tagFont()
{
    return Font::boldSystemFont(14);
}

} // namespace

std::shared_ptr<ImpressScrollView> ImpressScrollView::create(Rect frame)
{
    return std::make_shared<ImpressScrollView>(Private {}, frame);
}

ImpressScrollView::ImpressScrollView(Private, Rect frame)
    : TouchScrollView(frame)
    , m_rowCount(rowCountForScreen())
{
    setBackgroundColor(Color::clear());
}

int ImpressScrollView::rowCountForScreen()
{
    const auto& screen = Screen::mainScreen();
    const Size pixels { screen.bounds().width() * screen.scale(), screen.bounds().height() * screen.scale() };
    // Compares exact pixels: 320 by 568 points at scale 2 gives 640 by 1136 and six rows; any
    // other size, including the same one turned sideways, gives four.
    return pixels == Size { 640, 1136 } ? 6 : 4;
}

int ImpressScrollView::pagesFor(int tags, int rowCount)
{
    // Rounds up: at 12 tags a page, 12 tags need one page and 13 need two. An empty list still
    // counts as one page.
    return (tags - 1) / (rowCount * kColumns) + 1;
}

Rect ImpressScrollView::bubbleRect(int index, int rowCount)
{
    const int perPage = rowCount * kColumns;
    const int page = index / perPage;
    const int row = (index % perPage) / kColumns;
    // The whole index can be used because a page holds full rows, so each page starts at column 0.
    const int column = index % kColumns;
    return { page * kPageWidth + kLeft + column * kColumnPitch, row * kRowPitch, kBubbleSize.width,
        kBubbleSize.height };
}

std::optional<ImpressScrollView::Bubble> ImpressScrollView::bubbleFor(long long impressId)
{
    static const std::array<Bubble, 3> kBubbles { Bubble { "firstImpress_blue", Color::rgb255(41, 68, 121) },
        Bubble { "firstImpress_green", Color::rgb255(77, 122, 41) },
        Bubble { "firstImpress_pink", Color::rgb255(191, 90, 177) } };
    // Colours repeat every 12 ids: id 4 has rest 3, entry 2, pink, and id 16 the same. Ids below 1
    // have no bubble.
    static constexpr std::array<int, 12> kBubbleOfRest { 0, 1, 2, 2, 0, 1, 1, 2, 0, 0, 1, 2 };
    if (impressId < 1)
        return std::nullopt;
    return kBubbles[size_t(kBubbleOfRest[size_t((impressId - 1) % 12)])];
}

void ImpressScrollView::setImpressAry(kit::Value impressAry)
{
    m_impressAry = impressAry.is_array() ? std::move(impressAry) : kit::Value::array();
    // The tap areas follow the list order; they are known before the first drawing, so a tap
    // never waits for one.
    frameAry.clear();
    for (int index = 0; index < int(m_impressAry.size()); ++index)
        frameAry.push_back(bubbleRect(index, m_rowCount));
    layoutTexts();
    setNeedsDisplay();
}

// The words sit on the bubbles as labels that let touches through to this view, so a tap on the
// words is a tap on their bubble.
void ImpressScrollView::layoutTexts()
{
    for (const auto& label : m_textLabels)
        label->removeFromSuperview();
    m_textLabels.clear();
    // Declared outside the loop, so a tag without a bubble takes the colour of the tag before it,
    // or black at the start.
    Color colour = Color::black();
    const double height = TextMeasurer::lineHeight(tagFont());
    for (size_t index = 0; index < m_impressAry.size(); ++index) {
        const auto& tag = m_impressAry[index];
        if (auto bubble = bubbleFor(getIntValueForKey(tag, "id", 0)))
            colour = bubble->textColor;
        const Rect rect = bubbleRect(int(index), m_rowCount);
        auto label = Label::create({ rect.x() + kTextInsetX, rect.y() + kTextInsetY, kTextWidth, height });
        label->setText(getStringValueForKey(tag, "desc", ""));
        label->setFont(tagFont());
        label->setTextColor(colour);
        label->setBackgroundColor(Color::clear());
        label->setTextAlignment(TextAlignment::Center);
        label->setLineBreakMode(LineBreakMode::TruncatingTail);
        label->setUserInteractionEnabled(false);
        addSubview(label);
        m_textLabels.push_back(label);
    }
}

void ImpressScrollView::draw(DrawingContext& context)
{
    for (size_t index = 0; index < m_impressAry.size(); ++index) {
        // A tag without a bubble gets no picture, but keeps its label and tap area.
        if (auto bubble = bubbleFor(getIntValueForKey(m_impressAry[index], "id", 0)))
            context.drawImage(Image::imageNamed(bubble->picture), bubbleRect(int(index), m_rowCount));
    }
}

} // namespace zelmora
