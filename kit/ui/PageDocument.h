#pragma once

// A web page laid out by the HTML layout library: checked against PageLimits first, then parsed
// with its own style sheets over a browser's default one, laid out at the width of the view that
// shows it, and drawn into a DrawingContext through PageContainer. Coordinates are the page's,
// one CSS pixel to a point, from its top left.

#include "kit/foundation/Result.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"
#include "kit/media/Image.h"
#include "kit/ui/PageLimits.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace litehtml {
class document;
}

namespace kit::ui {

class DrawingContext;
class PageContainer;

class PageDocument {
public:
    // An error (HtmlPageCheck's) when the page passes a limit; nothing of it is then parsed further.
    static Result<std::unique_ptr<PageDocument>> create(std::string_view html, std::string baseUrl,
        const PageLimits& limits);
    PageDocument(std::unique_ptr<PageContainer> container, const PageLimits& limits);
    ~PageDocument();
    PageDocument(const PageDocument&) = delete;
    PageDocument& operator=(const PageDocument&) = delete;

    // Lays the page out for a viewport of `size`, as wide as it is; answers the page's size (at
    // least the viewport's width, at most the limits' extent).
    Size layout(Size viewport);
    Size size() const { return m_size; }
    // Draws what of the page lies in `visible` (page coordinates).
    void draw(DrawingContext& context, Rect visible) const;
    // The absolute address of the link a tap at `point` reaches, if it reaches one.
    std::optional<std::string> linkAt(Point point);

    // What shows where the page ends before the view does: the page's own background (the root's,
    // else the body's), as a browser paints its canvas; white when the page sets none.
    Color canvasColor() const;
    const std::string& title() const;
    // The pictures the page shows, by absolute address, at most the limits' count.
    const std::vector<std::string>& imageAddresses() const;
    // The largest box in points each <img> picture of the last layout is drawn in, by absolute
    // address (background pictures are not among them).
    std::map<std::string, Size> drawnPictureSizes() const;
    // A picture arrived: it is drawn from the next layout on.
    void setImage(const std::string& address, std::shared_ptr<const Image> image);
    // The picture kept for `address`, if one arrived.
    std::shared_ptr<const Image> image(const std::string& address) const;

private:
    std::unique_ptr<PageContainer> m_container;
    std::shared_ptr<litehtml::document> m_document;
    PageLimits m_limits;
    Size m_viewport;
    Size m_size;
};

} // namespace kit::ui
