#pragma once

// The laid-out page inside a web view's scroll view: as large as the page, drawing it as any view
// draws, into the DrawingContext of the display pass.

#include "kit/ui/View.h"

#include <cstdint>
#include <memory>

namespace kit::ui {

class PageDocument;

class PageView : public View {
public:
    static std::shared_ptr<PageView> create();

    void setDocument(std::shared_ptr<PageDocument> document);
    const std::shared_ptr<PageDocument>& document() const { return m_document; }

    void draw(DrawingContext& context) override;
    bool drawingIsCurrent(Rect bounds, std::uint64_t superviewsChanged) const override;

private:
    // The part of `bounds` the scroll view around the page shows.
    Rect visiblePart(Rect bounds) const;

    std::shared_ptr<PageDocument> m_document;
    Rect m_drawnPart; // What the last draw() covered.
};

} // namespace kit::ui
