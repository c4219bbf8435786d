#pragma once

// The search overlay ("SearchMaskViewController") that the search tab lays over itself while its
// search field is edited: hot keywords and suggestions for the typed text. The tab passes on its
// search bar's events; the overlay answers through SearchKeywordDelegate. The feature that builds
// the overlay implements this beside being a view controller.

#include "kit/foundation/ValueFwd.h"

#include <memory>
#include <string>

namespace kit::ui {
class SearchBar;
}

namespace zelmora {

class SearchKeywordDelegate;

class SearchMaskScreen {
public:
    virtual ~SearchMaskScreen() = default;
    // The `data` elements of the last hot-keyword reply (`rid`, `name`, `pic`, `jump`).
    virtual void setHotKeyWords(const kit::Value& hotKeyWords) = 0;
    // Not retained.
    virtual void setDelegate(std::weak_ptr<SearchKeywordDelegate> delegate) = 0;
    virtual void searchBarShouldBeginEditing(kit::ui::SearchBar& searchBar) = 0;
    virtual void textDidChange(kit::ui::SearchBar& searchBar, const std::string& searchText) = 0;
    virtual void searchBarSearchButtonClicked(kit::ui::SearchBar& searchBar) = 0;
    virtual void searchBarCancelButtonClicked(kit::ui::SearchBar& searchBar) = 0;
};

} // namespace zelmora
