/*
 * Keeps the current page within the page count, and holds the page the dots show apart from it, so
 * that a tap can move one while the other waits for updateCurrentPageDisplay.
 */
#include "kit/ui/PageControl.h"

#include <algorithm>

namespace kit::ui {

std::shared_ptr<PageControl> PageControl::create(Rect frame)
{
    return std::make_shared<PageControl>(frame);
}

PageControl::PageControl(Rect frame)
    : Control(frame)
{
}

void PageControl::setNumberOfPages(int pages)
{
    m_numberOfPages = std::max(0, pages);
    // Clamps the old page again under the new count: going from 5 pages to 2 turns page 4 into
    // page 1.
    setCurrentPage(m_currentPage);
    updateHidden();
}

void PageControl::setCurrentPage(int page)
{
    // With no pages the upper bound would be -1, below the lower one, which std::clamp does not
    // allow; the inner max keeps it at 0.
    m_currentPage = std::clamp(page, 0, std::max(0, m_numberOfPages - 1));
    m_displayedPage = m_currentPage;
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides)
{
    m_hidesForSinglePage = hides;
    updateHidden();
}

void PageControl::updateHidden()
{
    if (m_hidesForSinglePage)
        setHidden(m_numberOfPages <= 1);
}

Size PageControl::sizeForNumberOfPages(int pages)
{
    return { 16.0 * std::max(0, pages), 37 };
}

void PageControl::endTrackingWithTouch(Touch* touch)
{
    if (!touch || !isTouchInside())
        return;
    bool forward = touch->locationInView(this).x >= bounds().width() / 2;
    int page = std::clamp(m_currentPage + (forward ? 1 : -1), 0, std::max(0, m_numberOfPages - 1));
    if (page == m_currentPage)
        return;
    // setCurrentPage moves the dots too, so their page is saved first and put back when the
    // display is deferred.
    int shown = m_displayedPage;
    setCurrentPage(page);
    if (m_defersCurrentPageDisplay)
        m_displayedPage = shown;
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

std::vector<std::string> PageControl::debugAttributes() const
{
    auto words = Control::debugAttributes();
    words.insert(words.begin(), "page=" + std::to_string(m_currentPage + 1) + "/" + std::to_string(m_numberOfPages));
    return words;
}

} // namespace kit::ui
