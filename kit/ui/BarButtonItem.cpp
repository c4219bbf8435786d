/*
 * Builds bar button items and tells the bar that shows them when they change. The factories fill
 * in the fields directly, as a new item has no owner to tell yet; the setters here go through
 * changed(), which asks the owner for a new layout. The text shown and the running of the action
 * are worked out on demand from the stored fields.
 */
#include "kit/ui/BarButtonItem.h"

#include "kit/ui/View.h"

namespace kit::ui {

std::shared_ptr<BarButtonItem> BarButtonItem::create(std::string title, BarButtonItemStyle style, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->m_title = std::move(title);
    item->m_style = style;
    item->m_action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::create(std::shared_ptr<Image> image, BarButtonItemStyle style, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->m_image = std::move(image);
    item->m_style = style;
    item->m_action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::create(BarButtonSystemItem systemItem, Action action)
{
    auto item = std::make_shared<BarButtonItem>();
    item->m_systemItem = systemItem;
    // Done is the one system item that gets the done style; the others, spaces included, are
    // bordered.
    item->m_style = systemItem == BarButtonSystemItem::Done ? BarButtonItemStyle::Done : BarButtonItemStyle::Bordered;
    item->m_action = std::move(action);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::create(std::shared_ptr<View> customView)
{
    auto item = std::make_shared<BarButtonItem>();
    item->m_customView = std::move(customView);
    return item;
}

void BarButtonItem::setTitle(std::string title)
{
    m_title = std::move(title);
    changed();
}

void BarButtonItem::setImage(std::shared_ptr<Image> image)
{
    m_image = std::move(image);
    changed();
}

void BarButtonItem::setCustomView(std::shared_ptr<View> view)
{
    m_customView = std::move(view);
    changed();
}

void BarButtonItem::setWidth(double width)
{
    m_width = width;
    changed();
}

void BarButtonItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    changed();
}

void BarButtonItem::changed()
{
    // The owner is held weakly, so an item that no bar shows, or that has outlived its bar,
    // changes without telling anyone.
    if (auto owner = m_owner.lock())
        owner->setNeedsLayout();
}

bool BarButtonItem::isSpace() const
{
    return m_systemItem == BarButtonSystemItem::FlexibleSpace || m_systemItem == BarButtonSystemItem::FixedSpace;
}

std::string BarButtonItem::displayTitle() const
{
    // A title set on the item wins over the system item's text, and an item that is neither a
    // system item nor titled gives an empty string.
    if (!m_title.empty() || !m_systemItem)
        return m_title;
    switch (*m_systemItem) {
    case BarButtonSystemItem::Done:
        return "Done";
    case BarButtonSystemItem::Cancel:
        return "Cancel";
    case BarButtonSystemItem::Edit:
        return "Edit";
    case BarButtonSystemItem::Save:
        return "Save";
    case BarButtonSystemItem::Undo:
        return "Undo";
    case BarButtonSystemItem::Redo:
        return "Redo";
    case BarButtonSystemItem::Add:
        return "+";
    default:
        return {}; // Shown as an icon.
    }
}

void BarButtonItem::performAction()
{
    if (!m_enabled || !m_action)
        return;
    // The action may drop the last outside reference to the item, for example by replacing the
    // bar's items; this one keeps the item alive until the call returns.
    auto keepAlive = sharedSelf<BarButtonItem>();
    m_action(*this);
}

} // namespace kit::ui
