/*
 * Builds an action sheet's buttons in their fixed order, places its card at the bottom edge and
 * passes the popup's events on to the sheet's delegate. The base class runs the popup and calls
 * the overrides here.
 */
#include "kit/ui/ActionSheet.h"

namespace kit::ui {

std::shared_ptr<ActionSheet> ActionSheet::create(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
    std::string cancelButtonTitle, std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles)
{
    auto sheet = std::make_shared<ActionSheet>(std::move(title));
    sheet->m_delegate = std::move(delegate);
    // The order of these steps sets the indexes: "Delete" as destructive, "A" and "B" as others
    // and "Cancel" give 0, 1, 2 and 3. An empty destructive or cancel title adds no button and
    // sets no index.
    if (!destructiveButtonTitle.empty())
        sheet->setDestructiveIndex(sheet->addButtonWithTitle(std::move(destructiveButtonTitle)));
    for (auto& other : otherButtonTitles)
        sheet->addButtonWithTitle(std::move(other));
    if (!cancelButtonTitle.empty())
        sheet->setCancelButtonIndex(sheet->addButtonWithTitle(std::move(cancelButtonTitle)));
    return sheet;
}

ActionSheet::ActionSheet(std::string title)
    : ButtonPopupView(std::move(title))
{
}

Rect ActionSheet::cardFrame(double contentHeight) const
{
    Rect b = bounds();
    // In bounds 568 high, content 200 high starts at y 368.
    return { 0, b.height() - contentHeight, b.width(), contentHeight };
}

void ActionSheet::tellClicked(int index)
{
    // The sheet does not own its delegate; locking keeps it alive during the call, and one already
    // gone is skipped.
    if (auto delegate = m_delegate.lock())
        delegate->clickedButtonAtIndex(*this, index);
}

void ActionSheet::tellWillPresent()
{
    if (auto delegate = m_delegate.lock())
        delegate->willPresentActionSheet(*this);
}

void ActionSheet::tellDidPresent()
{
    if (auto delegate = m_delegate.lock())
        delegate->didPresentActionSheet(*this);
}

void ActionSheet::tellWillDismiss(int index)
{
    if (auto delegate = m_delegate.lock())
        delegate->willDismissWithButtonIndex(*this, index);
}

void ActionSheet::tellDidDismiss(int index)
{
    if (auto delegate = m_delegate.lock())
        delegate->didDismissWithButtonIndex(*this, index);
}

} // namespace kit::ui
