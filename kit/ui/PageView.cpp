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
    if (!m_document)
        return;
    auto visible = context.bounds();
    if (auto around = superview(); around && around->clipsToBounds()) {
        auto shown = around->shownState().bounds;
        auto origin = frame().origin;
        visible = visible.intersection(shown.offsetBy(-origin.x, -origin.y));
    }
    if (!visible.isEmpty())
        m_document->draw(context, visible);
}

} // namespace kit::ui
