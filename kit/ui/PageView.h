#pragma once

// The laid-out page inside a web view's scroll view: as large as the page, drawing it as any view
// draws, into the DrawingContext of the display pass.

#include "kit/ui/View.h"

#include <memory>

namespace kit::ui {

class PageDocument;

class PageView : public View {
public:
    static std::shared_ptr<PageView> create();

    void setDocument(std::shared_ptr<PageDocument> document);
    const std::shared_ptr<PageDocument>& document() const { return m_document; }

    void draw(DrawingContext& context) override;

private:
    std::shared_ptr<PageDocument> m_document;
};

} // namespace kit::ui
