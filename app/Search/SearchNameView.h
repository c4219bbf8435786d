#pragma once

// The hot-keyword panel of the search overlay: up to 18 tags in a three-column grid, each label
// scattered inside its tag. Hiding sends the tags flying off to spots around the panel's edges;
// showing brings them back onto the grid with fresh label spots. Tags beyond the 18th are made but
// get no room, so they are not seen.

#include "Search/SearchNameViewDelegate.h"

#include "kit/foundation/ValueFwd.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class SearchItem;

class SearchNameView : public kit::ui::View, public SearchNameViewDelegate {
public:
    static constexpr int kSlotCount = 18;
    static constexpr double kShowSeconds = 0.5;
    static constexpr double kHideSeconds = 0.3;

    static std::shared_ptr<SearchNameView> create(kit::ui::Rect frame);
    explicit SearchNameView(kit::ui::Rect frame);

    // One tag per keyword dictionary (`rid`, `name`, `jump`), in order.
    void ShowSearchItem(const kit::Value& hotKeyWords);
    void hiddenSearchItem(bool hidden);
    void showSearchItem();
    void searchItemSelectedWithRid(const std::string& rid, const std::string& title, bool isJump) override;

    // The tag frame of slot `index` on the grid, and the one it flies off to.
    static kit::ui::Rect InstantiationItem(int32_t index);
    kit::ui::Rect desdroyItem(int32_t index) const;

    std::vector<std::shared_ptr<SearchItem>> searchItems() const;
    std::shared_ptr<SearchNameViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<SearchNameViewDelegate> delegate) { m_delegate = std::move(delegate); }

private:
    std::weak_ptr<SearchNameViewDelegate> m_delegate;
};

} // namespace zelmora
