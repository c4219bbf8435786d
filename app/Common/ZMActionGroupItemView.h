#pragma once

// One group of an action sheet as drawn on the card: the title, then one flat gradient button per
// product showing its name (or, two a row, a stamp count) with its price in the badge.

#include "kit/ui/View.h"

#include <memory>
#include <vector>

namespace kit::ui {
class Label;
}

namespace zelmora {

class NVUIGradientButton;
class ZMActionGroupItem;

class ZMActionGroupItemView : public kit::ui::View {
public:
    static std::shared_ptr<ZMActionGroupItemView> create(kit::ui::Rect frame = {});
    explicit ZMActionGroupItemView(kit::ui::Rect frame = {}) : View(frame) { }

    const std::shared_ptr<ZMActionGroupItem>& groupItemInfo() const { return m_groupItemInfo; }
    // Rebuilds the title and the buttons when the item is another one.
    void setGroupItemInfo(std::shared_ptr<ZMActionGroupItem> item);
    const std::vector<std::shared_ptr<NVUIGradientButton>>& buttons() const { return m_buttons; }

    // Nothing for an index past the products.
    std::shared_ptr<NVUIGradientButton> buttonForSubItem(size_t index) const;
    double preferredHeight() const;

private:
    void rebuildSubviews();

    std::shared_ptr<ZMActionGroupItem> m_groupItemInfo;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
    std::vector<std::shared_ptr<NVUIGradientButton>> m_buttons;
};

} // namespace zelmora
