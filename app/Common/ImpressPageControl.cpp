/*
 * Draws a centred row of dots and turns a touch into a step of one page. The page count and the
 * current page are the shared state: the setters and the touch handler keep the current page
 * within the count, and draw marks the matching dot. Setters that affect the look ask for a
 * redraw, while a touch can leave that to updateCurrentPageDisplay.
 */
#include "Common/ImpressPageControl.h"

#include "kit/ui/DrawingContext.h"
#include "kit/ui/Touch.h"

#include <algorithm>

namespace zelmora {

using kit::ui::Color;

std::shared_ptr<ImpressPageControl> ImpressPageControl::create(kit::ui::Rect frame)
{
    return std::make_shared<ImpressPageControl>(Private {}, frame);
}

ImpressPageControl::ImpressPageControl(Private, kit::ui::Rect frame)
    : Control(frame)
{
    setup();
}

void ImpressPageControl::setup()
{
    m_dotColour = Color::black().withAlphaComponent(0.25);
    m_selectedDotColour = Color::black();
    m_dotSize = 6;
    m_dotSpacing = 10;
    setBackgroundColor(Color::clear());
}

void ImpressPageControl::setNumberOfPages(int pages)
{
    if (pages == m_numberOfPages)
        return;
    m_numberOfPages = pages;
    // No page 0 exists with no pages, but -1 would stay selected once pages come back.
    if (m_currentPage >= pages)
        m_currentPage = std::max(pages - 1, 0);
    setNeedsDisplay();
}

void ImpressPageControl::setCurrentPage(int page)
{
    // The page is fitted to the count held now, and with no pages it becomes 0, so set the count
    // first.
    m_currentPage = clampedPageValue(page);
    setNeedsDisplay();
}

void ImpressPageControl::setDotColour(Color colour)
{
    m_dotColour = std::move(colour);
    setNeedsDisplay();
}

void ImpressPageControl::setSelectedDotColour(Color colour)
{
    m_selectedDotColour = std::move(colour);
    setNeedsDisplay();
}

void ImpressPageControl::setDotSize(double size)
{
    m_dotSize = size;
    setNeedsDisplay();
}

void ImpressPageControl::setDotSpacing(double spacing)
{
    m_dotSpacing = spacing;
    setNeedsDisplay();
}

void ImpressPageControl::setHidesForSinglePage(bool hides)
{
    m_hidesForSinglePage = hides;
    setNeedsDisplay();
}

void ImpressPageControl::updateCurrentPageDisplay()
{
    if (m_defersCurrentPageDisplay)
        setNeedsDisplay();
}

kit::ui::Size ImpressPageControl::sizeForNumberOfPages(int pages) const
{
    // There is one gap fewer than dots: 5 dots of size 6 with spacing 10 take 6 + 4 * 16 = 70
    // points. The height is at least 36, however small the dots.
    return { m_dotSize + (pages - 1) * (m_dotSize + m_dotSpacing), std::max(m_dotSize, 36.0) };
}

kit::ui::Size ImpressPageControl::sizeThatFits(kit::ui::Size) const
{
    auto parent = superview();
    // The proposed size is ignored. The control takes its parent's whole width, or 0 without a
    // parent, and draw centres the row in it.
    return { parent ? parent->bounds().width() : 0, sizeForNumberOfPages(1).height };
}

int ImpressPageControl::clampedPageValue(int page) const
{
    if (m_numberOfPages <= 0)
        return 0;
    // The remainder of a negative number is negative in C++, hence the added count: with 5 pages,
    // -1 gives -1 + 5 = 4, and 5 gives 0.
    if (m_wrap)
        return ((page % m_numberOfPages) + m_numberOfPages) % m_numberOfPages;
    return std::clamp(page, 0, m_numberOfPages - 1);
}

void ImpressPageControl::setFrame(kit::ui::Rect frame)
{
    Control::setFrame(frame);
    setNeedsDisplay();
}

void ImpressPageControl::setBounds(kit::ui::Rect bounds)
{
    Control::setBounds(bounds);
    setNeedsDisplay();
}

void ImpressPageControl::draw(kit::ui::DrawingContext& context)
{
    if (m_numberOfPages <= 0 || (m_numberOfPages < 2 && m_hidesForSinglePage))
        return;
    auto bounds = this->bounds();
    double rowWidth = sizeForNumberOfPages(m_numberOfPages).width;
    double x = (bounds.width() - rowWidth) / 2;
    double y = (bounds.height() - m_dotSize) / 2;
    for (int page = 0; page < m_numberOfPages; ++page) {
        context.setFillColor(page == m_currentPage ? m_selectedDotColour : m_dotColour);
        context.fillEllipse({ x + page * (m_dotSize + m_dotSpacing), y, m_dotSize, m_dotSize });
    }
}

bool ImpressPageControl::beginTrackingWithTouch(kit::ui::Touch& touch)
{
    bool right = touch.locationInView(this).x > bounds().width() / 2;
    // The page moves before the action is sent, so a handler already reads the new one. Deferring
    // holds back only the redraw, until updateCurrentPageDisplay is called.
    m_currentPage = clampedPageValue(m_currentPage + (right ? 1 : -1));
    if (!m_defersCurrentPageDisplay)
        setNeedsDisplay();
    sendActionsForControlEvents(kit::ui::ControlEvent::ValueChanged);
    return true;
}

} // namespace zelmora
