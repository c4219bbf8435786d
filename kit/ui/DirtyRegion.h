#pragma once

// The part of the screen that must be drawn again: a few rectangles in screen points, or the whole
// screen. Rectangles that lie close together are joined, so that the list stays short while the
// area it covers stays near the area that changed; a display redraws each rectangle (or their
// union, as one clip) and sends only them to the desktop.

#include "kit/graphics/Geometry.h"

#include <vector>

namespace kit::ui {

// A rectangle of whole pixels of a picture.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

class DirtyRegion {
public:
    // More rectangles than this are joined, the two whose union adds the least area first.
    static constexpr size_t maximumRects = 12;

    bool isEmpty() const { return !m_all && m_rects.empty(); }
    bool isAll() const { return m_all; }
    // Empty while the whole screen is marked: rects() says nothing then.
    const std::vector<Rect>& rects() const { return m_rects; }
    // Whether a rectangle already marked holds `rect` whole.
    bool covers(const Rect& rect) const;

    void add(const Rect& rect);
    void addAll();
    void clear();

    // The marked pixels of a picture of the screen `screen` at `scale` (pixels a point), each
    // rectangle rounded out to whole pixels and kept inside the picture.
    std::vector<PixelRect> pixelRects(const Rect& screen, double scale) const;

private:
    void join();

    std::vector<Rect> m_rects;
    bool m_all = false;
};

} // namespace kit::ui
