/*
 * Shows one hot keyword as a touchable view with a single label inside it. The owner sets the
 * title and then calls refurbish, which measures the text, picks the font and gives the label its
 * frame. A finished touch goes to the panel with the keyword's id, title and jump flag; the item
 * itself decides nothing about the search.
 */
#include "Search/SearchItem.h"

#include "Search/SearchNameView.h"

#include "kit/foundation/Random.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/Label.h"

#include <cmath>

namespace zelmora {

namespace {

struct Span {
    double origin = 0;
    double length = 0;
};

// Where a text `length` long goes in `room`: anywhere on whole points while it fits, else all of it.
Span place(double length, double room)
{
    if (length >= room)
        return { 0, room };
    // A text of 40.5 in a room of 100 leaves 59 whole points, so the draw runs from 0 to 58. With
    // less than one point over, the slack is 0 and the text starts at 0, since 0 to -1 would be no
    // range.
    auto slack = static_cast<long long>(room - length);
    return { slack > 0 ? double(kit::Random::uniformInt(0, slack - 1)) : 0, length };
}

} // namespace

std::shared_ptr<SearchItem> SearchItem::create(kit::ui::Rect frame)
{
    auto item = std::make_shared<SearchItem>(frame);
    item->m_lable = kit::ui::Label::create(frame);
    item->m_lable->setBackgroundColor(kit::ui::Color::clear());
    item->m_lable->setLineBreakMode(kit::ui::LineBreakMode::TruncatingTail);
    item->m_lable->setTextAlignment(kit::ui::TextAlignment::Left);
    item->m_lable->setTextColor(kit::ui::Color::white(0.33));
    item->addSubview(item->m_lable);
    return item;
}

SearchItem::SearchItem(kit::ui::Rect frame)
    : View(frame)
{
}

void SearchItem::refurbish()
{
    auto font = kit::ui::Font::boldSystemFont(kTitleFontSize);
    auto text = kit::ui::TextMeasurer::sizeOfText(m_title, font);
    auto item = frame().size;
    m_lable->setText(m_title);
    m_lable->setFont(font);
    Span across = place(text.width, item.width);
    Span down = place(text.height, item.height);
    // The smaller font changes both measures, so both spans are worked out again. A text still too
    // wide keeps the full-width span from above and is cut with a trailing ellipsis.
    if (text.width > item.width) {
        font = kit::ui::Font::fontWithName("Arial", kNarrowFontSize);
        m_lable->setFont(font);
        text = kit::ui::TextMeasurer::sizeOfText(m_title, font);
        if (text.width < item.width)
            across = place(text.width, item.width);
        if (text.height < item.height)
            down = place(text.height, item.height);
    }
    m_lable->setFrame({ across.origin, down.origin, across.length, down.length });
}

void SearchItem::touchesEnded(const kit::ui::TouchSet&, const kit::ui::Event*)
{
    // The panel is held weakly; once it is gone, the touch does nothing.
    if (auto panel = container())
        panel->searchItemSelectedWithRid(m_rid, m_title, m_isJump);
}

} // namespace zelmora
