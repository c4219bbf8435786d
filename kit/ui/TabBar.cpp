/*
 * Builds one button per tab item and keeps the buttons in step with the items and the selection.
 * Replacing the items or changing the selection runs layoutSubviews(), which places each button
 * and has it refresh its image, title and badge. A tap travels from the button to
 * userSelectedItem(), which selects the item and then tells the delegate. Buttons hold their item
 * and bar weakly; the bar owns both the items and the buttons.
 */
#include "kit/ui/TabBar.h"

#include "kit/media/TextMeasurer.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/TabBarItem.h"

#include <algorithm>
#include <cmath>

namespace kit::ui {

namespace {

// refresh() finds the button's own subviews again by these tags, and isInternalSubview() knows
// them by the same values.
constexpr int imageViewTag = -1;
constexpr int titleLabelTag = -2;
constexpr int badgeLabelTag = -3;

// The badge: a red pill with the count in white, its left end over the icon's right half.
constexpr double badgeHeight = 18;
constexpr double badgePadding = 6;
Font badgeFont()
{
    return Font::systemFont(13);
}

void placeBadge(Label& badge, const std::string& value, double buttonWidth)
{
    badge.setText(value);
    badge.setHidden(value.empty());
    // A text 7.4 points wide gives 8 + 12 = 20. Narrower ones stop at the height, 18, so that a
    // single thin digit sits in a circle rather than a squeezed pill.
    double width = std::max(badgeHeight, std::ceil(TextMeasurer::widthOfText(value, badgeFont())) + 2 * badgePadding);
    badge.setFrame({ buttonWidth / 2 + 6, 2, width, badgeHeight });
}

} // namespace

TabBarButton::TabBarButton(std::weak_ptr<TabBarItem> item, std::weak_ptr<TabBar> bar)
    : m_item(std::move(item))
    , m_bar(std::move(bar))
{
}

void TabBarButton::refresh(bool selected)
{
    auto item = m_item.lock();
    if (!item)
        return;
    // The subviews and the tap target are made on the first refresh only; a second target would
    // report each tap twice. The constructor could not do this, as a weak reference to the button
    // needs a shared owner first.
    if (subviews().empty()) {
        auto image = ImageView::create();
        image->setTag(imageViewTag);
        addSubview(image);
        auto title = Label::create();
        title->setTag(titleLabelTag);
        title->setFont(Font::boldSystemFont(10));
        title->setTextAlignment(TextAlignment::Center);
        addSubview(title);
        auto badge = Label::create();
        badge->setTag(badgeLabelTag);
        badge->setFont(badgeFont());
        badge->setTextColor(Color::whiteColor());
        badge->setTextAlignment(TextAlignment::Center);
        badge->setBackgroundColor(Color::rgb(1, 0.231, 0.188));
        badge->layer().setCornerRadius(badgeHeight / 2);
        badge->setClipsToBounds(true);
        addSubview(badge);
        // The button stores this action, so a strong reference to itself here would keep it alive
        // for good.
        addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<TabBarButton>()] {
            auto self = weak.lock();
            auto bar = self ? self->m_bar.lock() : nullptr;
            if (bar && self->item())
                bar->userSelectedItem(self->item());
        });
    }
    setSelected(selected);
    setEnabled(item->isEnabled());
    Rect b = bounds();
    auto image = std::static_pointer_cast<ImageView>(viewWithTag(imageViewTag));
    image->setImage(item->imageForSelection(selected));
    image->setFrame({ (b.width() - 30) / 2, 4, 30, 30 });
    auto title = std::static_pointer_cast<Label>(viewWithTag(titleLabelTag));
    title->setText(item->title());
    title->setFrame({ 0, b.height() - 14, b.width(), 12 });
    placeBadge(*std::static_pointer_cast<Label>(viewWithTag(badgeLabelTag)), item->badgeValue(), b.width());
}

std::string TabBarButton::accessibilityLabel() const
{
    auto item = m_item.lock();
    return item ? item->title() : std::string();
}

std::vector<std::string> TabBarButton::debugAttributes() const
{
    std::vector<std::string> words;
    if (auto item = m_item.lock()) {
        words.push_back(quotedText(item->title()));
        if (!item->badgeValue().empty())
            words.push_back("badge=" + quotedText(item->badgeValue()));
    }
    auto base = Control::debugAttributes();
    words.insert(words.end(), base.begin(), base.end());
    return words;
}

bool TabBarButton::isInternalSubview(const View& view) const
{
    int tag = view.tag();
    // The tag alone is not enough: a view deeper down may carry the same number, so the parent is
    // checked too.
    return view.superview().get() == this && (tag == imageViewTag || tag == titleLabelTag || tag == badgeLabelTag);
}

std::shared_ptr<TabBar> TabBar::create(Rect frame)
{
    return std::make_shared<TabBar>(frame);
}

TabBar::TabBar(Rect frame)
    : View(frame)
    , m_translucent(foundationVersionNumber() > FoundationVersionNumber6_1)
{
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items, bool)
{
    // The old buttons leave the view tree before the list lets go of them; otherwise they would
    // stay on the bar as its subviews.
    for (auto& button : m_buttons)
        button->removeFromSuperview();
    m_buttons.clear();
    m_items = std::move(items);
    for (auto& item : m_items) {
        item->setOwner(weakSelf<View>());
        // The bar must already be owned by a shared_ptr here, so items cannot be set from its
        // constructor.
        auto button = std::make_shared<TabBarButton>(item, weakSelf<TabBar>());
        addSubview(button);
        m_buttons.push_back(button);
    }
    // The selection survives if its item is also in the new list, at whatever place; otherwise
    // nothing is selected.
    if (auto selected = selectedItem(); selected && std::find(m_items.begin(), m_items.end(), selected) == m_items.end())
        m_selected.reset();
    layoutSubviews();
}

void TabBar::setSelectedItem(const std::shared_ptr<TabBarItem>& item)
{
    m_selected = item;
    layoutSubviews();
}

std::shared_ptr<TabBarButton> TabBar::buttonForItem(const TabBarItem& item) const
{
    for (auto& button : m_buttons) {
        // Items are matched by identity, so two with the same title stay apart.
        if (button->item().get() == &item)
            return button;
    }
    return nullptr;
}

void TabBar::userSelectedItem(const std::shared_ptr<TabBarItem>& item)
{
    // The delegate may drop the last reference to the bar while it is being told.
    auto keepAlive = sharedSelf<TabBar>();
    setSelectedItem(item);
    if (auto delegate = m_delegate.lock())
        delegate->didSelectItem(*this, *item);
}

Rect TabBar::buttonFrame(size_t index) const
{
    double height = bounds().height() - 2;
    if (Device::currentDevice().userInterfaceIdiom() == UserInterfaceIdiom::Pad)
        return { 126 + 110 * double(index), 1, 76, height };
    // Five items on a width of 320 get (320 - 20) / 5 = 60 points each, at x = 2, 66, 130, 194 and
    // 258; the last ends at 318. The count is not zero here, since layoutSubviews() asks only for
    // buttons that exist.
    double count = double(m_items.size());
    double width = (bounds().width() - 4 * count) / count;
    return { 2 + double(index) * (width + 4), 1, width, height };
}

void TabBar::layoutSubviews()
{
    auto selected = selectedItem();
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        // The frame comes first because refresh() lays out the button's content from its bounds.
        m_buttons[i]->setFrame(buttonFrame(i));
        m_buttons[i]->refresh(m_buttons[i]->item() == selected);
    }
}

} // namespace kit::ui
