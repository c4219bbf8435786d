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

void PageView::draw(DrawingContext& context)
{
    if (m_document)
        m_document->draw(context, context.bounds());
}

} // namespace kit::ui
