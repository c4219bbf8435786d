/*
 * Builds a group's title label and one button per product, with all positions worked out from the
 * view's width when the item is set. The width must therefore be right before setGroupItemInfo()
 * is called. preferredHeight() uses the same title height and row pitch as the button frames, so
 * the owner can size the view after the item is in.
 */
#include "Common/ZMActionGroupItemView.h"

#include "Common/NVUIGradientButton.h"
#include "Common/ZMActionGroupItem.h"

#include "kit/foundation/Localized.h"
#include "kit/ui/Label.h"

namespace zelmora {

using kit::ui::Color;

std::shared_ptr<ZMActionGroupItemView> ZMActionGroupItemView::create(kit::ui::Rect frame)
{
    return std::make_shared<ZMActionGroupItemView>(frame);
}

void ZMActionGroupItemView::setGroupItemInfo(std::shared_ptr<ZMActionGroupItem> item)
{
    // Compares pointers, so editing the products inside the item already shown does not rebuild
    // the view.
    if (item == m_groupItemInfo)
        return;
    m_groupItemInfo = std::move(item);
    rebuildSubviews();
}

void ZMActionGroupItemView::rebuildSubviews()
{
    // Walks a copy, so that removing subviews cannot disturb the loop.
    for (auto& subview : std::vector(subviews()))
        subview->removeFromSuperview();
    m_titleLabel.reset();
    m_buttons.clear();
    if (!m_groupItemInfo)
        return;
    double width = bounds().width();
    // On a 320 wide card this leaves 210, the width heightForTitle() wraps the title to.
    m_titleLabel = kit::ui::Label::create({ 55, 0, width - 110, m_groupItemInfo->heightForTitle() });
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setBackgroundColor(Color::clear());
    m_titleLabel->setFont(kit::ui::Font::systemFont(14));
    m_titleLabel->setTextAlignment(kit::ui::TextAlignment::Center);
    m_titleLabel->setTextColor(Color::rgb255(167, 127, 42));
    m_titleLabel->setText(m_groupItemInfo->title.value_or(""));
    addSubview(m_titleLabel);
    for (size_t index = 0; index < m_groupItemInfo->subItems.size(); ++index) {
        auto button = buttonForSubItem(index);
        addSubview(button);
        m_buttons.push_back(std::move(button));
    }
}

std::shared_ptr<NVUIGradientButton> ZMActionGroupItemView::buttonForSubItem(size_t index) const
{
    if (!m_groupItemInfo || index >= m_groupItemInfo->subItems.size())
        return nullptr;
    const auto& product = m_groupItemInfo->subItems[index];
    bool twoPerRow = m_groupItemInfo->type == ZMActionGroupItem::kTwoPerRow;
    double width = bounds().width();
    double top = m_groupItemInfo->heightForTitle() + 6;
    kit::ui::Rect frame;
    if (twoPerRow) {
        // At width 320 each button is 90 wide and the columns start at 60 and 170; index 3 falls
        // in the second column of the second row.
        double buttonWidth = (width - 140) / 2;
        frame = { 60 + double(index % 2) * (buttonWidth + 20),
            top + double(index / 2) * ZMActionGroupItem::kRowHeight, buttonWidth, 31 };
    } else {
        frame = { 60, top + double(index) * ZMActionGroupItem::kRowHeight, width - 120, 31 };
    }
    bool stampCount = twoPerRow && product.type == "stamp";
    auto text = stampCount ? std::to_string(product.num) + kit::localized("account_number_zhang") : product.name;
    auto button = NVUIGradientButton::create(frame, 15, 0, text);
    button->setSubText(product.price);
    button->setTextColor(Color::whiteColor());
    button->setGradientEnabled(false);
    button->setTintColor(twoPerRow ? Color::rgb255(57, 151, 199) : Color::rgb255(19, 220, 19));
    return button;
}

double ZMActionGroupItemView::preferredHeight() const
{
    if (!m_groupItemInfo)
        return 0;
    // The 6 is the gap buttonForSubItem() leaves under the title. Three products, two a row,
    // without a title take 18 + 86 + 21 = 125. ZMActionSheet::preferredHeight() repeats this sum,
    // so change both together.
    return m_groupItemInfo->heightForTitle() + double(m_groupItemInfo->rows()) * ZMActionGroupItem::kRowHeight + 15 + 6;
}

} // namespace zelmora
