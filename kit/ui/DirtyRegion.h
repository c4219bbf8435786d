#pragma once

// The part of the screen that must be drawn again: a few rectangles in screen points, or the whole
// screen. Rectangles that lie close together are joined, so that the list stays short while the
// area it covers stays near the area that changed; a display redraws each rectangle (or their
// union, as one clip) and sends only them to the desktop.
//
// Content that slides inside a clipping view (a scroll view's offset) is a move: the pixels the
// screen already shows there are moved by the offset, and only what comes into sight is marked.
// Rectangles marked before a move are marked again where the move takes them; rectangles marked
// after it are where the screen shows things after it.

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
    // More sliding areas than this are drawn again instead.
    static constexpr size_t maximumMoves = 4;

    // The pixels inside `area` (screen points) go `offset` points along, those the offset takes
    // out of it are lost.
    struct Move {
        Rect area;
        Point offset;
    };

    bool isEmpty() const { return !m_all && m_rects.empty(); }
    bool isAll() const { return m_all; }
    // Empty while the whole screen is marked: rects() says nothing then.
    const std::vector<Rect>& rects() const { return m_rects; }
    // Whether a rectangle already marked holds `rect` whole.
    bool covers(const Rect& rect) const;

    void add(const Rect& rect);
    // Marks a rectangle of the screen as it was before the moves kept so far: where it is, and
    // where they take its pixels.
    void addBeforeMoves(const Rect& rect);
    void addAll();
    void clear();
    // Keeps what `area` shows, moved by `offset`; false when it cannot (an area that overlaps
    // another sliding one, too many of them), nothing marked then. Moves of one area add up.
    bool addMove(const Rect& area, Point offset);
    // In the order they happened; empty while the whole screen is marked.
    const std::vector<Move>& moves() const { return m_moves; }

    // The marked pixels of a picture of the screen `screen` at `scale` (pixels a point), each
    // rectangle rounded out to whole pixels and kept inside the picture.
    std::vector<PixelRect> pixelRects(const Rect& screen, double scale) const;

private:
    void join();

    std::vector<Rect> m_rects;
    std::vector<Move> m_moves;
    bool m_all = false;
};

} // namespace kit::ui
