/*
 * Turns each polyline into separate overlapping polygons, a rectangle for each segment and a wedge
 * on the outer side of each corner that turns, all appended to one list. Repeated points are
 * dropped first, because unit() divides by the distance between neighbours. Each piece passes
 * through addPolygon(), which gives them all one winding.
 */
#include "kit/media/Stroker.h"

#include <algorithm>
#include <cmath>

namespace kit::media {

namespace {

using kit::ui::Point;
using kit::ui::Polyline;

struct Vec {
    double x, y;
};

Vec unit(Point a, Point b)
{
    double length = std::hypot(b.x - a.x, b.y - a.y);
    return { (b.x - a.x) / length, (b.y - a.y) / length };
}

Point offset(Point p, Vec normal, double distance) { return { p.x + normal.x * distance, p.y + normal.y * distance }; }

double signedArea(const std::vector<Point>& points)
{
    double area = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % points.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area / 2;
}

void addPolygon(std::vector<Polyline>& out, std::vector<Point> points)
{
    if (signedArea(points) < 0)
        std::reverse(points.begin(), points.end());
    out.push_back({ std::move(points), true });
}

std::vector<Point> withoutRepeats(const Polyline& line)
{
    std::vector<Point> points;
    for (const auto& p : line.points) {
        if (points.empty() || p.x != points.back().x || p.y != points.back().y)
            points.push_back(p);
    }
    // The closing segment would otherwise have no length.
    if (line.closed && points.size() > 1 && points.front() == points.back())
        points.pop_back();
    return points;
}

void addSegment(std::vector<Polyline>& out, Point a, Point b, double half)
{
    auto d = unit(a, b);
    Vec n { -d.y, d.x };
    addPolygon(out, { offset(a, n, half), offset(b, n, half), offset(b, n, -half), offset(a, n, -half) });
}

void addJoin(std::vector<Polyline>& out, Point before, Point at, Point after, double half, double miterLimit)
{
    auto d0 = unit(before, at), d1 = unit(at, after);
    double cross = d0.x * d1.y - d0.y * d1.x;
    double dot = d0.x * d1.x + d0.y * d1.y;
    if (std::abs(cross) < 1e-12 && dot > 0)
        return; // Straight on: the segments meet flush.
    double side = cross > 0 ? -1 : 1; // The outer side of the turn.
    Vec n0 { -d0.y, d0.x }, n1 { -d1.y, d1.x };
    auto a = offset(at, n0, side * half), b = offset(at, n1, side * half);
    // The miter's length over the line's width: a right-angle turn has dot 0 and ratio 1.41, while
    // a reversal has no finite miter.
    double miterRatio = dot > -1 + 1e-12 ? std::sqrt(2 / (1 + dot)) : INFINITY;
    if (miterRatio > miterLimit)
        return addPolygon(out, { at, a, b });
    // With half width 1, going along +x and then +y, the normals are (0, 1) and (-1, 0), side is
    // -1, and the miter lies at (1, -1) from the corner.
    Point miter { at.x + side * half * (n0.x + n1.x) / (1 + dot), at.y + side * half * (n0.y + n1.y) / (1 + dot) };
    addPolygon(out, { at, a, miter, b });
}

void outlineOne(std::vector<Polyline>& out, const Polyline& line, double half, double miterLimit)
{
    auto points = withoutRepeats(line);
    size_t n = points.size();
    if (n < 2)
        return;
    // A closed line of two points would retrace its only segment, so it counts as open.
    size_t segments = line.closed && n > 2 ? n : n - 1;
    for (size_t i = 0; i < segments; ++i)
        addSegment(out, points[i], points[(i + 1) % n], half);
    // With four points, a closed line gets joins at 1, 2, 3 and 0, an open one at 1 and 2 only,
    // since its ends have butt caps.
    for (size_t i = 1; i < segments + (segments == n ? 1 : 0); ++i)
        addJoin(out, points[(i + n - 1) % n], points[i % n], points[(i + 1) % n], half, miterLimit);
}

} // namespace

std::vector<Polyline> Stroker::outline(const std::vector<Polyline>& lines, double lineWidth, double miterLimit)
{
    std::vector<Polyline> polygons;
    // The negated test makes a NaN width give no polygons too.
    if (!(lineWidth > 0))
        return polygons;
    for (const auto& line : lines)
        outlineOne(polygons, line, lineWidth / 2, miterLimit);
    return polygons;
}

} // namespace kit::media
