/*
 * Maps each item to the view a bar shows for it. Asking for a view finds or makes the item's
 * entry, then copies the item's present state onto the button, so a bar picks up changes by asking
 * again at layout. Entries hold items weakly and views strongly, so views of dead items stay until
 * prune() runs.
 */
#include "kit/ui/BarItemViews.h"

#include "kit/ui/BarButtonAppearance.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"

#include <algorithm>

namespace kit::ui {

namespace {

constexpr double itemHeight = 30;
constexpr double itemPadding = 10;
constexpr double minimumItemWidth = 44;

} // namespace

std::shared_ptr<View> BarItemViews::viewForItem(const std::shared_ptr<BarButtonItem>& item)
{
    auto& entry = m_entries[item.get()];
    // The key is a bare address, which a new item can take over from a dead one. The entry is then
    // started afresh, as its button would run the dead item's action.
    if (entry.item.lock() != item)
        entry = { item, nullptr };
    if (item->customView())
        return entry.view = item->customView();
    auto button = std::dynamic_pointer_cast<Button>(entry.view);
    if (!button) {
        button = Button::buttonWithType(ButtonType::Custom);
        // A weak reference, so that the kept button does not keep its item alive and prune() can
        // see it expire.
        button->addTarget(ControlEvent::TouchUpInside, [weak = std::weak_ptr<BarButtonItem>(item)] {
            if (auto pressed = weak.lock())
                pressed->performAction();
        });
        entry.view = button;
    }
    button->setTitle(item->displayTitle());
    button->setImage(item->image());
    button->setBackgroundImage(BarButtonAppearance::backgroundImage());
    button->setEnabled(item->isEnabled());
    button->setTag(item->tag());
    if (item->displayTitle().empty() && !item->image() && item->systemItem())
        button->setAccessibilityLabel("system item " + std::to_string(int(*item->systemItem())));
    Size fitting = button->sizeThatFits({});
    // A fitting width of 20 gives 30 with the padding and is raised to 44; one of 50 gives 60.
    double width = item->width() > 0 ? item->width() : std::max(minimumItemWidth, fitting.width + itemPadding);
    button->setFrame({ 0, 0, width, itemHeight });
    return button;
}

std::shared_ptr<View> BarItemViews::existingView(const BarButtonItem& item) const
{
    auto found = m_entries.find(&item);
    return found == m_entries.end() ? nullptr : found->second.view;
}

void BarItemViews::prune()
{
    std::erase_if(m_entries, [](const auto& entry) { return entry.second.item.expired(); });
}

} // namespace kit::ui
