/*
 * Records shapes as a flat list of elements. The factories go through the same moveTo, lineTo and
 * curveTo that callers use, and arcs and corners reach curveTo by way of addArcSegment. Besides
 * the list, a path carries the start of its current subpath and the point where the pen stands,
 * and later calls build on both. The first element is a move, since a line or curve on an empty
 * path opens one.
 */
#include "kit/media/Path.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace kit::ui {

namespace {

constexpr double TWO_PI = 2 * std::numbers::pi;
constexpr double HALF_PI = std::numbers::pi / 2;

// With y growing downwards, a growing angle turns clockwise on the screen: 0 is the right end,
// HALF_PI the bottom.
Point onEllipse(Point center, double rx, double ry, double angle)
{
    return { center.x + rx * std::cos(angle), center.y + ry * std::sin(angle) };
}

} // namespace

Path Path::rect(Rect rect)
{
    // For a positive size the corners run clockwise on the screen, as in ellipse() and
    // roundedRect(), so nested shapes wind the same way under the non-zero rule.
    return polygon({ rect.origin, { rect.maxX(), rect.minY() }, { rect.maxX(), rect.maxY() }, { rect.minX(), rect.maxY() } });
}

Path Path::ellipse(Rect rect)
{
    Path path;
    Point center { rect.midX(), rect.midY() };
    double rx = rect.width() / 2, ry = rect.height() / 2;
    // The pen must stand at angle 0 first, because addArcSegment() adds only the curve and no line
    // to its start.
    path.moveTo(onEllipse(center, rx, ry, 0));
    for (int quarter = 0; quarter < 4; ++quarter)
        path.addArcSegment(center, rx, ry, quarter * HALF_PI, (quarter + 1) * HALF_PI);
    path.closePath();
    return path;
}

// Expects the pen at the start of the corner already. With a radius of 0 the centre is the corner
// itself, so the line has no length.
void Path::addCorner(Point center, double radius, double from)
{
    if (radius > 0)
        addArcSegment(center, radius, radius, from, from + HALF_PI);
    else
        lineTo(center);
}

Path Path::roundedRect(Rect rect, double radius, unsigned corners)
{
    // At most half the shorter side, so that neighbouring corners never overlap: a radius of 30 on
    // a 100 × 40 box becomes 20.
    double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    auto cornerRadius = [&](unsigned corner) { return (corners & corner) ? r : 0; };
    double tl = cornerRadius(RectCornerTopLeft), tr = cornerRadius(RectCornerTopRight);
    double br = cornerRadius(RectCornerBottomRight), bl = cornerRadius(RectCornerBottomLeft);
    Path path;
    path.moveTo({ rect.minX() + tl, rect.minY() });
    path.lineTo({ rect.maxX() - tr, rect.minY() });
    // Each quarter starts at the angle where the edge before it ends: here the top, then the
    // right, the bottom and the left.
    path.addCorner({ rect.maxX() - tr, rect.minY() + tr }, tr, -HALF_PI);
    path.lineTo({ rect.maxX(), rect.maxY() - br });
    path.addCorner({ rect.maxX() - br, rect.maxY() - br }, br, 0);
    path.lineTo({ rect.minX() + bl, rect.maxY() });
    path.addCorner({ rect.minX() + bl, rect.maxY() - bl }, bl, HALF_PI);
    path.lineTo({ rect.minX(), rect.minY() + tl });
    path.addCorner({ rect.minX() + tl, rect.minY() + tl }, tl, std::numbers::pi);
    path.closePath();
    return path;
}

Path Path::polygon(const std::vector<Point>& points)
{
    Path path;
    if (points.empty())
        return path;
    path.moveTo(points.front());
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    path.closePath();
    return path;
}

Path Path::line(Point from, Point to)
{
    Path path;
    path.moveTo(from);
    path.lineTo(to);
    return path;
}

void Path::moveTo(Point point)
{
    m_elements.push_back({ PathElement::Kind::Move, { point } });
    m_start = m_current = point;
}

void Path::lineTo(Point point)
{
    // After a close the path is not empty, so a line then continues from the subpath's start
    // without a new move.
    if (!hasCurrentPoint())
        return moveTo(point);
    m_elements.push_back({ PathElement::Kind::Line, { point } });
    m_current = point;
}

void Path::curveTo(Point control1, Point control2, Point end)
{
    if (!hasCurrentPoint())
        moveTo(control1);
    m_elements.push_back({ PathElement::Kind::Curve, { control1, control2, end } });
    m_current = end;
}

void Path::quadCurveTo(Point control, Point end)
{
    // A cubic matches the quadratic when its controls lie two thirds of the way from each end to
    // the single control: (0,0), (3,3), (6,0) gives (2,2) and (4,2). On an empty path the curve
    // starts at the control, the same point curveTo() then moves to.
    auto from = hasCurrentPoint() ? m_current : control;
    curveTo({ from.x + 2.0 / 3 * (control.x - from.x), from.y + 2.0 / 3 * (control.y - from.y) },
        { end.x + 2.0 / 3 * (control.x - end.x), end.y + 2.0 / 3 * (control.y - end.y) }, end);
}

void Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise)
{
    if (radius <= 0 || !std::isfinite(startAngle) || !std::isfinite(endAngle))
        return;
    double sweep = endAngle - startAngle;
    // A sweep against the asked direction goes the other way round: clockwise from 0 to -π/2
    // becomes 3π/2. A sweep that already has the right sign is left to the clamp, which cuts it to
    // one full turn.
    if (clockwise && sweep < 0)
        sweep = std::fmod(sweep, TWO_PI) + TWO_PI;
    else if (!clockwise && sweep > 0)
        sweep = std::fmod(sweep, TWO_PI) - TWO_PI;
    sweep = std::clamp(sweep, -TWO_PI, TWO_PI);
    auto start = onEllipse(center, radius, radius, startAngle);
    hasCurrentPoint() ? lineTo(start) : moveTo(start);
    // The small slack keeps rounding from adding a fifth piece to a full turn; a sweep of 0 still
    // gives one piece.
    int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / HALF_PI - 1e-9)));
    // Both ends are computed from the start angle, not summed up, so one piece ends exactly where
    // the next begins.
    for (int i = 0; i < pieces; ++i)
        addArcSegment(center, radius, radius, startAngle + sweep * i / pieces, startAngle + sweep * (i + 1) / pieces);
}

// One cubic for an arc of at most a quarter turn (the usual 4/3 tan(θ/4) handles).
void Path::addArcSegment(Point center, double radiusX, double radiusY, double from, double to)
{
    // About 0.552 for a quarter turn: from 0 to π/2 on a unit circle the handles are (1, 0.552)
    // and (0.552, 1). A counterclockwise piece makes k negative, which turns the handles round.
    double k = 4.0 / 3.0 * std::tan((to - from) / 4);
    auto p0 = onEllipse(center, radiusX, radiusY, from);
    auto p3 = onEllipse(center, radiusX, radiusY, to);
    Point c1 { p0.x - k * radiusX * std::sin(from), p0.y + k * radiusY * std::cos(from) };
    Point c2 { p3.x + k * radiusX * std::sin(to), p3.y - k * radiusY * std::cos(to) };
    curveTo(c1, c2, p3);
}

void Path::closePath()
{
    if (!hasCurrentPoint())
        return;
    m_elements.push_back({ PathElement::Kind::Close, {} });
    // The pen returns to the subpath's start, where a following line or arc joins on.
    m_current = m_start;
}

void Path::append(const Path& other)
{
    if (other.isEmpty())
        return;
    // No joining line is added, as the other path opens with its own move. Taking over its start
    // and pen lets later lines and closes carry on its last subpath.
    m_elements.insert(m_elements.end(), other.m_elements.begin(), other.m_elements.end());
    m_start = other.m_start;
    m_current = other.m_current;
}

bool Path::hasCurrentPoint() const { return !m_elements.empty(); }

Rect Path::bounds() const
{
    if (m_elements.empty())
        return {};
    double minX = std::numeric_limits<double>::infinity(), minY = minX, maxX = -minX, maxY = -minX;
    for (const auto& element : m_elements) {
        // A close has no point of its own; counting its zeroed slots would pull the box to the
        // origin.
        int count = element.kind == PathElement::Kind::Curve ? 3 : element.kind == PathElement::Kind::Close ? 0 : 1;
        for (int i = 0; i < count; ++i) {
            minX = std::min(minX, element.points[i].x);
            maxX = std::max(maxX, element.points[i].x);
            minY = std::min(minY, element.points[i].y);
            maxY = std::max(maxY, element.points[i].y);
        }
    }
    return { minX, minY, maxX - minX, maxY - minY };
}

} // namespace kit::ui
