/*
 * Turns polygons into a mask of how much of each pixel they cover. edgesOf makes a list of edges
 * sorted by their top; fillRows walks down the rows with the edges that touch each one, and
 * sampleLine cuts them at several heights per row. Each cut adds its spans to two row buffers
 * through addSpan, and a running sum over them gives the coverage. Coverage is exact along each
 * sample line and approximated between lines.
 */
#include "kit/media/Rasterizer.h"

#include <algorithm>
#include <cmath>

namespace kit::media {

namespace {

struct Edge {
    double x0, y0, x1, y1; // y0 < y1
    int direction;         // +1 going down in the source, -1 going up.

    double xAt(double y) const { return x0 + (x1 - x0) * (y - y0) / (y1 - y0); }
};

struct Crossing {
    double x;
    int direction;
};

std::vector<Edge> edgesOf(const std::vector<kit::ui::Polyline>& polygons)
{
    std::vector<Edge> edges;
    for (const auto& polygon : polygons) {
        const auto& p = polygon.points;
        for (size_t i = 0; i < p.size(); ++i) {
            // The modulo joins the last point to the first, so every polygon is closed.
            auto a = p[i], b = p[(i + 1) % p.size()];
            // A level edge crosses no sample line and would divide by zero in xAt. One infinite or
            // NaN coordinate spoils the sum, so a single test covers all four.
            if (a.y == b.y || !std::isfinite(a.x + a.y + b.x + b.y))
                continue;
            if (a.y < b.y)
                edges.push_back({ a.x, a.y, b.x, b.y, 1 });
            else
                edges.push_back({ b.x, b.y, a.x, a.y, -1 });
        }
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.y0 < r.y0; });
    return edges;
}

// Adds `weight` times the covered part of every pixel of [from, to) to a row (exact at both ends).
void addSpan(std::vector<float>& partial, std::vector<float>& steps, double from, double to, float weight)
{
    // The buffers have one slot more than the row, so a span ending exactly at the right edge can
    // write to index `width`, which is never read out.
    auto width = static_cast<double>(partial.size() - 1);
    from = std::clamp(from, 0.0, width);
    to = std::clamp(to, 0.0, width);
    if (to <= from)
        return;
    auto first = static_cast<size_t>(from);
    auto last = static_cast<size_t>(to);
    if (first == last) {
        partial[first] += static_cast<float>(to - from) * weight;
        return;
    }
    // A span from 1.25 to 4.5 adds 0.75 to pixel 1 and 0.5 to pixel 4, with steps up at 2 and down
    // at 4 that fill pixels 2 and 3, all times the weight.
    partial[first] += static_cast<float>(first + 1 - from) * weight;
    steps[first + 1] += weight; // Whole pixels first+1 .. last-1, summed up by the row's prefix sum.
    steps[last] -= weight;
    partial[last] += static_cast<float>(to - last) * weight;
}

bool inside(int winding, kit::ui::FillRule rule)
{
    return rule == kit::ui::FillRule::NonZero ? winding != 0 : (winding & 1) != 0;
}

void sampleLine(const std::vector<const Edge*>& active, double y, kit::ui::FillRule rule, std::vector<Crossing>& crossings,
    std::vector<float>& partial, std::vector<float>& steps)
{
    crossings.clear();
    for (const auto* edge : active) {
        // The bottom end is left out, so a corner where one edge ends and the next begins counts
        // once.
        if (y >= edge->y0 && y < edge->y1)
            crossings.push_back({ edge->xAt(y), edge->direction });
    }
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
    int winding = 0;
    constexpr float weight = 1.0f / Rasterizer::SUBSCANLINES;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
        winding += crossings[i].direction;
        if (inside(winding, rule))
            addSpan(partial, steps, crossings[i].x, crossings[i + 1].x, weight);
    }
}

} // namespace

CoverageMask Rasterizer::fill(const std::vector<kit::ui::Polyline>& polygons, kit::ui::FillRule rule, int width, int height)
{
    return fillRows(polygons, rule, width, height, 0, height);
}

// Each row is sampled afresh from the edges that cross it, so starting below the top changes no row.
CoverageMask Rasterizer::fillRows(const std::vector<kit::ui::Polyline>& polygons, kit::ui::FillRule rule, int width,
    int height, int firstRow, int endRow)
{
    CoverageMask mask(width, height);
    endRow = std::min(endRow, height);
    auto edges = edgesOf(polygons);
    if (edges.empty() || width <= 0 || height <= 0)
        return mask;
    std::vector<const Edge*> active;
    std::vector<Crossing> crossings;
    std::vector<float> partial(static_cast<size_t>(width) + 1), steps(static_cast<size_t>(width) + 1);
    std::vector<float> out(static_cast<size_t>(width));
    size_t next = 0;
    // Rows above the topmost edge are left as the mask began.
    firstRow = std::max({ 0, firstRow, static_cast<int>(std::floor(edges.front().y0)) });
    for (int row = firstRow; row < endRow; ++row) {
        // Also gathers edges that began above firstRow, which is what makes starting partway down
        // work.
        while (next < edges.size() && edges[next].y0 < row + 1)
            active.push_back(&edges[next++]);
        std::erase_if(active, [row](const Edge* edge) { return edge->y1 <= row; });
        // An empty list alone is not the end, as another shape may start further down.
        if (active.empty() && next == edges.size())
            break;
        std::fill(partial.begin(), partial.end(), 0.0f);
        std::fill(steps.begin(), steps.end(), 0.0f);
        // Samples at the middle of each strip, not on its border.
        for (int sub = 0; sub < SUBSCANLINES; ++sub)
            sampleLine(active, row + (sub + 0.5) / SUBSCANLINES, rule, crossings, partial, steps);
        float whole = 0;
        for (int x = 0; x < width; ++x) {
            whole += steps[static_cast<size_t>(x)];
            // Rounding in the sums can pass 1 slightly, so the result is capped.
            out[static_cast<size_t>(x)] = std::min(1.0f, whole + partial[static_cast<size_t>(x)]);
        }
        mask.setRow(row, out.data());
    }
    return mask;
}

} // namespace kit::media
