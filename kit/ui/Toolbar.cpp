/*
 * Lays bar items out in a row from the left, and does it afresh at each layout. setItems() only
 * stores the items and asks for a layout; layoutSubviews() then takes down what it placed before,
 * measures all items, divides the spare width among the flexible spaces and places the views. The
 * views come from m_itemViews, while m_placed remembers which of them the bar put up itself.
 */
#include "kit/ui/Toolbar.h"

#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"

#include <algorithm>

namespace kit::ui {

namespace {

// The margin stands at both ends of the bar, the gap after each view; spaces get no gap of their
// own.
constexpr double barMargin = 12;
constexpr double gap = 10;

// Items without a tint of the bar's own: from version 7 the platform's blue whatever the bar's
// style or colour, the light titles of the bordered items before it.
Color defaultItemTint()
{
    return isVersion7OrLater() ? Color::systemTintColor() : Color::whiteColor();
}

// The button made for an item takes the bar's tint; a custom view keeps its own colours.
std::shared_ptr<View> tinted(const BarButtonItem& item, std::shared_ptr<View> view, const Color& tint)
{
    if (auto button = std::dynamic_pointer_cast<Button>(view); button && !item.customView())
        button->setTitleColor(tint);
    return view;
}

} // namespace

std::shared_ptr<Toolbar> Toolbar::create(Rect frame)
{
    return std::make_shared<Toolbar>(frame);
}

Toolbar::Toolbar(Rect frame)
    : View(frame)
{
    setAutoresizingMask(AutoresizingMask::FlexibleWidth);
}

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool)
{
    m_items = std::move(items);
    // The item gets only a weak reference to the bar, so bar and items don't keep each other
    // alive.
    for (auto& item : m_items)
        item->setOwner(weakSelf<View>());
    setNeedsLayout();
}

std::shared_ptr<View> Toolbar::viewForItem(const BarButtonItem& item) const
{
    auto view = m_itemViews.existingView(item);
    // A view that has since moved to another parent doesn't count as shown here.
    return view && view->superview().get() == this ? view : nullptr;
}

void Toolbar::layoutSubviews()
{
    for (auto& view : m_placed) {
        // A custom view may have been put elsewhere since the last layout; removing it then would
        // pull it out of its new parent.
        if (view->superview().get() == this)
            view->removeFromSuperview();
    }
    m_placed.clear();
    m_itemViews.prune();
    // Runs parallel to m_items, with null for a space, so the second pass finds each item's view
    // by index.
    std::vector<std::shared_ptr<View>> views;
    double fixed = 0;
    int flexible = 0;
    for (auto& item : m_items) {
        bool isFlexible = item->systemItem() == BarButtonSystemItem::FlexibleSpace;
        flexible += isFlexible ? 1 : 0;
        views.push_back(item->isSpace()
                ? nullptr
                : tinted(*item, m_itemViews.viewForItem(item), m_tintColor.value_or(defaultItemTint())));
        fixed += isFlexible ? 0 : (views.back() ? views.back()->frame().width() + gap : item->width());
    }
    // The last view's gap was counted but isn't needed, hence the added gap. In a bar 320 wide,
    // two 50-wide buttons around one flexible space give fixed = 120 and a share of 320 - 24 - 120
    // + 10 = 186; the second button starts at 258 and ends at 308, the margin away from the edge.
    // An overfull bar gives 0.
    double share = flexible ? std::max(0.0, bounds().width() - 2 * barMargin - fixed + gap) / flexible : 0;
    double x = barMargin;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (!views[i]) {
            x += m_items[i]->systemItem() == BarButtonSystemItem::FlexibleSpace ? share : m_items[i]->width();
            continue;
        }
        Size size = views[i]->frame().size;
        views[i]->setFrame({ x, (bounds().height() - size.height) / 2, size.width, size.height });
        addSubview(views[i]);
        m_placed.push_back(views[i]);
        x += size.width + gap;
    }
}

} // namespace kit::ui
