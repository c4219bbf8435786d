/*
 * Holds what one tab shows and has the view that owns it lay out again when that changes. Setters
 * for title, images, badge and enabled state notify only when the value differs, while finished
 * images and title attributes notify on each call. The owner is held weakly, so an item with no
 * living owner just keeps the new value for later reading.
 */
#include "kit/ui/TabBarItem.h"

#include "kit/ui/View.h"

namespace kit::ui {

namespace {

// The bar lays out again, and the screen is drawn again, only for a value that differs: screens
// set the same badge on every refresh of their counts.
template<typename T>
bool replace(T& field, T value)
{
    // Images are compared as pointers: another object with the same picture counts as a change.
    if (field == value)
        return false;
    field = std::move(value);
    return true;
}

} // namespace

std::shared_ptr<TabBarItem> TabBarItem::create(std::string title, std::shared_ptr<Image> image, int tag)
{
    auto item = std::make_shared<TabBarItem>();
    item->m_title = std::move(title);
    item->m_image = std::move(image);
    item->m_tag = tag;
    return item;
}

std::shared_ptr<TabBarItem> TabBarItem::create(std::string title, std::shared_ptr<Image> image,
    std::shared_ptr<Image> selectedImage)
{
    // Tag 0 is a plain default here; setTag() can replace it.
    auto item = create(std::move(title), std::move(image), 0);
    item->m_selectedImage = std::move(selectedImage);
    return item;
}

void TabBarItem::setTitle(std::string title)
{
    if (replace(m_title, std::move(title)))
        changed();
}

void TabBarItem::setImage(std::shared_ptr<Image> image)
{
    if (replace(m_image, std::move(image)))
        changed();
}

void TabBarItem::setSelectedImage(std::shared_ptr<Image> image)
{
    if (replace(m_selectedImage, std::move(image)))
        changed();
}

void TabBarItem::setFinishedSelectedImage(std::shared_ptr<Image> selected, std::shared_ptr<Image> unselected)
{
    m_finishedSelected = std::move(selected);
    m_finishedUnselected = std::move(unselected);
    changed();
}

void TabBarItem::setBadgeValue(std::string value)
{
    if (replace(m_badgeValue, std::move(value)))
        changed();
}

void TabBarItem::setEnabled(bool enabled)
{
    if (replace(m_enabled, enabled))
        changed();
}

void TabBarItem::setTitleTextAttributes(TextAttributes attributes, ControlState state)
{
    m_titleAttributes[unsigned(state)] = std::move(attributes);
    changed();
}

TextAttributes TabBarItem::titleTextAttributesForState(ControlState state) const
{
    auto found = m_titleAttributes.find(unsigned(state));
    // A state without attributes of its own borrows those of Normal, and if Normal has none either
    // the caller gets default attributes.
    if (found == m_titleAttributes.end())
        found = m_titleAttributes.find(unsigned(ControlState::Normal));
    return found == m_titleAttributes.end() ? TextAttributes {} : found->second;
}

std::shared_ptr<Image> TabBarItem::imageForSelection(bool selected) const
{
    // Finished images win over plain ones. With only m_image set, both states show it; adding
    // m_selectedImage changes the selected state alone.
    if (selected)
        return m_finishedSelected ? m_finishedSelected : (m_selectedImage ? m_selectedImage : m_image);
    return m_finishedUnselected ? m_finishedUnselected : m_image;
}

void TabBarItem::changed()
{
    if (auto owner = m_owner.lock())
        owner->setNeedsLayout();
}

} // namespace kit::ui
