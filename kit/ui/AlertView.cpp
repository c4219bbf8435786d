/*
 * Builds alerts on top of ButtonPopupView, adding the card's place and the reports to a delegate.
 * The tell methods override the base's hooks and pass each event on with its button index. The
 * delegate is held weakly and locked for each call, so one that is gone is skipped and a live one
 * lasts until its call returns.
 */
#include "kit/ui/AlertView.h"

namespace kit::ui {

std::shared_ptr<AlertView> AlertView::create(std::string title, std::string message,
    std::weak_ptr<AlertViewDelegate> delegate, std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles)
{
    auto alert = std::make_shared<AlertView>(std::move(title), std::move(message));
    alert->m_delegate = std::move(delegate);
    // Added before the others so that it comes first; an empty title adds no cancel button.
    if (!cancelButtonTitle.empty())
        alert->setCancelButtonIndex(alert->addButtonWithTitle(std::move(cancelButtonTitle)));
    for (auto& other : otherButtonTitles)
        alert->addButtonWithTitle(std::move(other));
    return alert;
}

AlertView::AlertView(std::string title, std::string message)
    : ButtonPopupView(std::move(title))
{
    setMessageText(std::move(message));
}

Rect AlertView::cardFrame(double contentHeight) const
{
    // Centred: 320 by 480 bounds and a content height of 160 give x 25, y 160.
    Rect b = bounds();
    double width = 270;
    return { (b.width() - width) / 2, (b.height() - contentHeight) / 2, width, contentHeight };
}

void AlertView::tellClicked(int index)
{
    if (auto delegate = m_delegate.lock())
        delegate->clickedButtonAtIndex(*this, index);
}

void AlertView::tellWillPresent()
{
    if (auto delegate = m_delegate.lock())
        delegate->willPresentAlertView(*this);
}

void AlertView::tellDidPresent()
{
    if (auto delegate = m_delegate.lock())
        delegate->didPresentAlertView(*this);
}

void AlertView::tellWillDismiss(int index)
{
    if (auto delegate = m_delegate.lock())
        delegate->willDismissWithButtonIndex(*this, index);
}

void AlertView::tellDidDismiss(int index)
{
    if (auto delegate = m_delegate.lock())
        delegate->didDismissWithButtonIndex(*this, index);
}

} // namespace kit::ui
