#include "Fate/ImpressScrollView.h"

#include "Extends/NSDictionary+Additions.h"

#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/Screen.h"

#include <array>

namespace zelmora {

using namespace kit::ui;

namespace {

constexpr double kLeft = 10;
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
    return pixels == Size { 640, 1136 } ? 6 : 4;
}

int ImpressScrollView::pagesFor(int tags, int rowCount)
{
    return (tags - 1) / (rowCount * kColumns) + 1;
}

Rect ImpressScrollView::bubbleRect(int index, int rowCount)
{
    const int perPage = rowCount * kColumns;
    const int page = index / perPage;
    const int row = (index % perPage) / kColumns;
    const int column = index % kColumns;
    return { page * kPageWidth + kLeft + column * kColumnPitch, row * kRowPitch, kBubbleSize.width,
        kBubbleSize.height };
}

std::optional<ImpressScrollView::Bubble> ImpressScrollView::bubbleFor(long long impressId)
{
    static const std::array<Bubble, 3> kBubbles { Bubble { "firstImpress_blue", Color::rgb255(41, 68, 121) },
        Bubble { "firstImpress_green", Color::rgb255(77, 122, 41) },
        Bubble { "firstImpress_pink", Color::rgb255(191, 90, 177) } };
    static constexpr std::array<int, 12> kBubbleOfRest { 0, 1, 2, 2, 0, 1, 1, 2, 0, 0, 1, 2 };
    if (impressId < 1)
        return std::nullopt;
    return kBubbles[size_t(kBubbleOfRest[size_t((impressId - 1) % 12)])];
}

void ImpressScrollView::setImpressAry(kit::Value impressAry)
{
    m_impressAry = impressAry.is_array() ? std::move(impressAry) : kit::Value::array();
    m_pageCount = m_impressAry.empty() ? 0 : pagesFor(int(m_impressAry.size()), m_rowCount);
    // The tap areas follow the list order; they are known before the first drawing, so a tap
    // never waits for one.
    frameAry.clear();
    for (int index = 0; index < int(m_impressAry.size()); ++index)
        frameAry.push_back(bubbleRect(index, m_rowCount));
    setNeedsDisplay();
}

void ImpressScrollView::draw(DrawingContext& context)
{
    const int count = int(m_impressAry.size());
    for (int page = 0; page < m_pageCount; ++page)
        drawPage(context, page, count);
}

void ImpressScrollView::drawPage(DrawingContext& context, int page, int count)
{
    const int left = count - page * m_rowCount * kColumns;
    const bool lastPage = page == m_pageCount - 1;
    const int rows = lastPage ? (left - 1) / kColumns + 1 : m_rowCount;
    for (int row = 0; row < rows; ++row) {
        const bool lastRow = lastPage && row == rows - 1;
        const int columns = lastRow ? left - kColumns * ((left - 1) / kColumns) : kColumns;
        for (int column = 0; column < columns; ++column) {
            const int index = column + (row + page * m_rowCount) * kColumns;
            const auto& tag = m_impressAry[size_t(index)];
            const Rect rect = bubbleRect(index, m_rowCount);
            if (auto bubble = bubbleFor(getIntValueForKey(tag, "id", 0))) {
                context.drawImage(Image::imageNamed(bubble->picture), rect);
                context.setFillColor(bubble->textColor);
            }
            const std::string desc = getStringValueForKey(tag, "desc", "");
            const double height = TextMeasurer::lineHeight(tagFont());
            context.drawText(desc, Rect { rect.x() + kTextInsetX, rect.y() + kTextInsetY, kTextWidth, height },
                tagFont(), LineBreakMode::TruncatingTail, TextAlignment::Center);
        }
    }
}

} // namespace zelmora
