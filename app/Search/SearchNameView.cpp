/*
 * Lays keyword tags out on a three-column grid designed for a 320-point-wide screen and moves them
 * between their grid slots and spots off the panel. ShowSearchItem replaces all tags and gives
 * each its index. That index is what hiding and showing later use to look up a tag's frame, so no
 * separate list of tags is kept: searchItems finds them among the subviews. Each tag holds the
 * panel weakly as its container, and a selection reported to the panel goes on to its own
 * delegate.
 */
#include "Search/SearchNameView.h"

#include "Extends/NSDictionary+Additions.h"
#include "Search/SearchItem.h"

#include "kit/foundation/Value.h"
#include "kit/ui/Screen.h"

namespace zelmora {

namespace {

// Three 100-point slots starting at x = 10 end at 310, which leaves 10 points free on either side
// of a 320-point width.
constexpr double kColumnX[] = { 10, 110, 210 };
constexpr double kRowY[] = { 5, 40, 75, 110, 140, 175 };
constexpr double kSlotWidth = 100;
constexpr double kSlotHeight = 35;
constexpr double kOffPanelHeight = 25;
constexpr double kPanelAlpha = 0.85;

// Where each slot's tag flies off to, in 320-point units; the edges are the panel's own.
enum class Edge { None, Width, Height };
// An edge other than None replaces its coordinate, so the 0 written beside it in the table is not
// used.
struct OffPanel {
    double x;
    Edge xEdge;
    double y;
    Edge yEdge;
};
// One entry per slot in slot order, so the table must keep kSlotCount entries: desdroyItem checks
// its index only against that constant.
constexpr OffPanel kOffPanel[] = {
    { -100, Edge::None, 0, Edge::None },
    { 110, Edge::None, -25, Edge::None },
    { 0, Edge::Width, -25, Edge::None },
    { 10, Edge::None, -60, Edge::None },
    { -160, Edge::None, 35, Edge::None },
    { 0, Edge::Width, 35, Edge::None },
    { 235, Edge::None, -60, Edge::None },
    { -110, Edge::None, 70, Edge::None },
    { 110, Edge::None, 0, Edge::Height },
    { 210, Edge::None, -95, Edge::None },
    { -110, Edge::None, 105, Edge::None },
    { 0, Edge::Width, 105, Edge::None },
    { 210, Edge::None, 0, Edge::Height },
    { 10, Edge::None, -160, Edge::None },
    { -185, Edge::None, 135, Edge::None },
    { -335, Edge::None, 0, Edge::Height },
    { 0, Edge::Width, 170, Edge::None },
    { 230, Edge::None, 0, Edge::Height },
};

double widthScale()
{
    return kit::ui::Screen::mainScreen().bounds().width() / 320;
}

// A 480-point-high screen squeezes the rows so that all six fit above the keyboard.
double heightScale()
{
    // A height of 480 gives exactly 1 and becomes 0.8, so the last row ends at (175 + 35) * 0.8 =
    // 168 points; a height of 568 keeps its 1.183.
    double scale = kit::ui::Screen::mainScreen().bounds().height() / 480;
    return scale == 1 ? 0.8 : scale;
}

} // namespace

std::shared_ptr<SearchNameView> SearchNameView::create(kit::ui::Rect frame)
{
    return std::make_shared<SearchNameView>(frame);
}

SearchNameView::SearchNameView(kit::ui::Rect frame)
    : View(frame)
{
    setBackgroundColor(kit::ui::Color::whiteColor());
    setAlpha(kPanelAlpha);
    setClipsToBounds(true);
}

kit::ui::Rect SearchNameView::InstantiationItem(int32_t index)
{
    // The range check keeps index / 3 inside the six rows of kRowY; other indexes get an empty
    // frame.
    if (index < 0 || index >= kSlotCount)
        return {};
    double ws = widthScale();
    double hs = heightScale();
    // Slots run left to right, then down. Slot 7 is column 1, row 2, which on a 320 by 480 screen
    // gives x 110, y 60, width 100 and height 28.
    return { kColumnX[index % 3] * ws, kRowY[index / 3] * hs, kSlotWidth * ws, kSlotHeight * hs };
}

kit::ui::Rect SearchNameView::desdroyItem(int32_t index) const
{
    if (index < 0 || index >= kSlotCount)
        return {};
    double ws = widthScale();
    const auto& spot = kOffPanel[index];
    // The panel's frame is already in screen points, so an edge is returned unscaled while table
    // coordinates arrive multiplied.
    auto edge = [this](Edge which, double scaled) {
        if (which == Edge::Width)
            return frame().width();
        if (which == Edge::Height)
            return frame().height();
        return scaled;
    };
    // Height is scaled by the width factor, like y, so a tag sent to y = -25 ends exactly at the
    // panel's top edge on any screen width.
    return { edge(spot.xEdge, spot.x * ws), edge(spot.yEdge, spot.y * ws), kSlotWidth * ws, kOffPanelHeight * ws };
}

std::vector<std::shared_ptr<SearchItem>> SearchNameView::searchItems() const
{
    std::vector<std::shared_ptr<SearchItem>> items;
    for (const auto& subview : subviews()) {
        if (auto item = std::dynamic_pointer_cast<SearchItem>(subview))
            items.push_back(std::move(item));
    }
    return items;
}

void SearchNameView::ShowSearchItem(const kit::Value& hotKeyWords)
{
    View::beginAnimations("changesmall");
    View::setAnimationDuration(kShowSeconds);
    // searchItems returns its own vector of shared pointers, so removing tags from the panel does
    // not disturb this loop.
    for (const auto& item : searchItems())
        item->removeFromSuperview();
    int32_t index = 0;
    // Anything but an array counts as an empty list, which leaves the panel without tags.
    for (const auto& keyword : hotKeyWords.is_array() ? hotKeyWords : kit::Value::array()) {
        auto item = SearchItem::create(InstantiationItem(index));
        item->setContainer(weakSelf<SearchNameView>());
        item->setIndex(index);
        item->setTitle(getStringValueForKey(keyword, "name", ""));
        item->setRid(getWholeStringValueForKey(keyword, "rid", ""));
        item->setIsJump(getBoolValueForKey(keyword, "jump", false));
        addSubview(item);
        item->refurbish();
        ++index;
    }
    View::commitAnimations();
}

void SearchNameView::hiddenSearchItem(bool hidden)
{
    // The flag decides only whether the panel itself is hidden; the tags move to their off-panel
    // spots in both cases.
    setHidden(hidden);
    View::animateWithDuration(kHideSeconds, [items = searchItems(), this] {
        for (const auto& item : items)
            item->setFrame(desdroyItem(item->index()));
    });
}

void SearchNameView::showSearchItem()
{
    setHidden(false);
    View::animateWithDuration(kShowSeconds, [items = searchItems()] {
        for (const auto& item : items) {
            item->setFrame(InstantiationItem(item->index()));
            item->refurbish();
        }
    });
}

void SearchNameView::searchItemSelectedWithRid(const std::string& rid, const std::string& title, bool isJump)
{
    if (auto listener = delegate())
        listener->searchItemSelectedWithRid(rid, title, isJump);
}

} // namespace zelmora
