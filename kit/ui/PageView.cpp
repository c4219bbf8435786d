#include "kit/ui/PageView.h"

#include "kit/ui/DrawingContext.h"
#include "kit/ui/PageDocument.h"

namespace kit::ui {

std::shared_ptr<PageView> PageView::create()
{
    return std::make_shared<PageView>();
}

void PageView::setDocument(std::shared_ptr<PageDocument> document)
{
    m_document = std::move(document);
    setNeedsDisplay();
}

// Only what the scroll view around the page shows: a long page holds tens of thousands of words,
// and every frame that shows a part of it draws the view again.
void PageView::draw(DrawingContext& context)
{
    m_drawnPart = visiblePart(context.bounds());
    if (m_document && !m_drawnPart.isEmpty())
        m_document->draw(context, m_drawnPart);
}

// A drawing kept from an earlier frame lacks what a scroll has brought into view since.
bool PageView::drawingIsCurrent(Rect bounds, std::uint64_t superviewsChanged) const
{
    auto visible = visiblePart(bounds);
    return View::drawingIsCurrent(bounds, superviewsChanged) && visible.intersection(m_drawnPart) == visible;
}

Rect PageView::visiblePart(Rect bounds) const
{
    auto around = superview();
    if (!around || !around->clipsToBounds())
        return bounds;
    auto shown = around->shownState().bounds;
    auto origin = frame().origin;
    return bounds.intersection(shown.offsetBy(-origin.x, -origin.y));
}

} // namespace kit::ui
