#pragma once

// The views a bar shows for its bar button items: the item's custom view, or a button the bar
// makes once per item and keeps while the item lives, titled and enabled as the item is, that runs
// the item's action.

#include <map>
#include <memory>

namespace kit::ui {

class BarButtonItem;
class View;

class BarItemViews {
public:
    std::shared_ptr<View> viewForItem(const std::shared_ptr<BarButtonItem>& item);
    // The view made for an item, if there is one.
    std::shared_ptr<View> existingView(const BarButtonItem& item) const;
    // Forgets the views of items that are gone.
    void prune();

private:
    struct Entry {
        std::weak_ptr<BarButtonItem> item;
        std::shared_ptr<View> view;
    };
    std::map<const BarButtonItem*, Entry> m_entries;
};

} // namespace kit::ui
