#include "kit/ui/DirtyRegion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kit::ui {

namespace {

double area(const Rect& rect)
{
    return rect.isEmpty() ? 0 : rect.width() * rect.height();
}

bool holds(const Rect& outer, const Rect& inner)
{
    return inner.minX() >= outer.minX() && inner.minY() >= outer.minY() && inner.maxX() <= outer.maxX()
        && inner.maxY() <= outer.maxY();
}

// Two rectangles are drawn as one when their union is hardly larger than the two apart: a row of
// cells, a label beside its icon, the place a view left and the one it moved to.
bool worthJoining(const Rect& a, const Rect& b)
{
    return area(a.united(b)) <= 1.25 * (area(a) + area(b));
}

} // namespace

bool DirtyRegion::covers(const Rect& rect) const
{
    if (m_all)
        return true;
    return std::any_of(m_rects.begin(), m_rects.end(), [&](const Rect& marked) { return holds(marked, rect); });
}

void DirtyRegion::add(const Rect& rect)
{
    if (m_all || rect.isEmpty() || covers(rect))
        return;
    m_rects.push_back(rect);
    join();
}

void DirtyRegion::addBeforeMoves(const Rect& rect)
{
    std::vector<Rect> carried { rect };
    for (const Move& move : m_moves) {
        for (size_t i = 0, before = carried.size(); i < before; ++i) {
            if (Rect inside = carried[i].intersection(move.area); !inside.isEmpty())
                carried.push_back(inside.offsetBy(move.offset.x, move.offset.y).intersection(move.area));
        }
    }
    for (const Rect& marked : carried)
        add(marked);
}

void DirtyRegion::addAll()
{
    m_all = true;
    m_rects.clear();
    m_moves.clear();
}

void DirtyRegion::clear()
{
    m_all = false;
    m_rects.clear();
    m_moves.clear();
}

bool DirtyRegion::addMove(const Rect& area, Point offset)
{
    if (m_all || covers(area))
        return true; // Drawn again whole anyway.
    auto same = std::find_if(m_moves.begin(), m_moves.end(), [&](const Move& move) { return move.area == area; });
    if (same == m_moves.end()) {
        bool overlaps =
            std::any_of(m_moves.begin(), m_moves.end(), [&](const Move& move) { return move.area.intersects(area); });
        if (overlaps || m_moves.size() >= maximumMoves)
            return false;
        m_moves.push_back({ area, {} });
        same = m_moves.end() - 1;
    }
    same->offset = { same->offset.x + offset.x, same->offset.y + offset.y };
    // What was to be drawn again inside the area is carried along with its pixels.
    for (const Rect& marked : std::vector(m_rects)) {
        if (Rect inside = marked.intersection(area); !inside.isEmpty())
            add(inside.offsetBy(offset.x, offset.y).intersection(area));
    }
    // What comes into sight at the edges the content leaves.
    if (offset.x > 0)
        add(Rect { area.minX(), area.minY(), offset.x, area.height() }.intersection(area));
    else if (offset.x < 0)
        add(Rect { area.maxX() + offset.x, area.minY(), -offset.x, area.height() }.intersection(area));
    if (offset.y > 0)
        add(Rect { area.minX(), area.minY(), area.width(), offset.y }.intersection(area));
    else if (offset.y < 0)
        add(Rect { area.minX(), area.maxY() + offset.y, area.width(), -offset.y }.intersection(area));
    return true;
}

// The rectangle added last joins those it is worth joining, and what it became may join others in
// turn; past the limit the cheapest pair is joined whatever it costs.
void DirtyRegion::join()
{
    for (bool joined = true; joined;) {
        joined = false;
        Rect& last = m_rects.back();
        for (size_t i = 0; i + 1 < m_rects.size(); ++i) {
            if (!worthJoining(m_rects[i], last))
                continue;
            last = m_rects[i].united(last);
            m_rects.erase(m_rects.begin() + std::ptrdiff_t(i));
            joined = true;
            break;
        }
    }
    while (m_rects.size() > maximumRects) {
        size_t bestA = 0, bestB = 1;
        double bestGrowth = std::numeric_limits<double>::infinity();
        for (size_t a = 0; a < m_rects.size(); ++a) {
            for (size_t b = a + 1; b < m_rects.size(); ++b) {
                double growth = area(m_rects[a].united(m_rects[b])) - area(m_rects[a]) - area(m_rects[b]);
                if (growth < bestGrowth)
                    bestGrowth = growth, bestA = a, bestB = b;
            }
        }
        m_rects[bestA] = m_rects[bestA].united(m_rects[bestB]);
        m_rects.erase(m_rects.begin() + std::ptrdiff_t(bestB));
    }
}

std::vector<PixelRect> DirtyRegion::pixelRects(const Rect& screen, double scale) const
{
    int width = int(std::lround(screen.width() * scale)), height = int(std::lround(screen.height() * scale));
    auto toPixels = [&](const Rect& rect) {
        int left = std::max(0, int(std::floor((rect.minX() - screen.minX()) * scale)));
        int top = std::max(0, int(std::floor((rect.minY() - screen.minY()) * scale)));
        int right = std::min(width, int(std::ceil((rect.maxX() - screen.minX()) * scale)));
        int bottom = std::min(height, int(std::ceil((rect.maxY() - screen.minY()) * scale)));
        return PixelRect { left, top, std::max(0, right - left), std::max(0, bottom - top) };
    };
    std::vector<PixelRect> pixels;
    if (m_all) {
        pixels.push_back({ 0, 0, width, height });
        return pixels;
    }
    for (const auto& rect : m_rects) {
        auto box = toPixels(rect);
        if (box.width > 0 && box.height > 0)
            pixels.push_back(box);
    }
    return pixels;
}

} // namespace kit::ui
