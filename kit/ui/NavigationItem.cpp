/*
 * Each setter stores its new value and then calls changed(), which asks the owner view for a
 * layout pass instead of touching the bar directly. The owner is held weakly and passed down to
 * the left and right button items. An item that no bar shows can therefore be edited freely, and
 * the layout request simply goes nowhere.
 */
#include "kit/ui/NavigationItem.h"

#include "kit/ui/BarButtonItem.h"
#include "kit/ui/View.h"

namespace kit::ui {

std::shared_ptr<NavigationItem> NavigationItem::create(std::string title)
{
    auto item = std::make_shared<NavigationItem>();
    item->m_title = std::move(title);
    return item;
}

void NavigationItem::setTitle(std::string title)
{
    m_title = std::move(title);
    changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view)
{
    // The old view leaves its superview before the pointer is replaced; setting the same view
    // again keeps it in place.
    if (m_titleView && m_titleView != view)
        m_titleView->removeFromSuperview();
    m_titleView = std::move(view);
    changed();
}

void NavigationItem::setPrompt(std::string prompt)
{
    m_prompt = std::move(prompt);
    changed();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated)
{
    // A null item becomes an empty list, so the list never holds a null from here.
    setLeftBarButtonItems(item ? Items { std::move(item) } : Items {}, animated);
}

void NavigationItem::setLeftBarButtonItems(Items items, bool)
{
    m_left = std::move(items);
    // New buttons don't know the owner yet, so it is handed out again to the whole list.
    setOwner(m_owner);
    changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated)
{
    setRightBarButtonItems(item ? Items { std::move(item) } : Items {}, animated);
}

void NavigationItem::setRightBarButtonItems(Items items, bool)
{
    m_right = std::move(items);
    setOwner(m_owner);
    changed();
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    m_back = std::move(item);
    changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool)
{
    m_hidesBackButton = hides;
    changed();
}

void NavigationItem::setLeftItemsSupplementBackButton(bool supplements)
{
    m_leftItemsSupplementBackButton = supplements;
    changed();
}

void NavigationItem::setOwner(std::weak_ptr<View> owner)
{
    m_owner = std::move(owner);
    for (auto& item : m_left)
        item->setOwner(m_owner);
    for (auto& item : m_right)
        item->setOwner(m_owner);
}

void NavigationItem::changed()
{
    if (auto owner = m_owner.lock())
        owner->setNeedsLayout();
}

} // namespace kit::ui
