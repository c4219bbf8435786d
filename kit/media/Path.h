#pragma once

// A vector path in points, y growing downwards as on the screen: moves, lines, cubic curves and
// closes. Arcs, ellipses and rounded corners are stored as cubic curves (at most a quarter turn
// each), so two paths built the same way compare equal as data.

#include "kit/graphics/Geometry.h"

#include <array>
#include <vector>

namespace kit::ui {

// Corners of a rectangle as displayed.
enum RectCorner : unsigned {
    RectCornerTopLeft = 1,
    RectCornerTopRight = 2,
    RectCornerBottomLeft = 4,
    RectCornerBottomRight = 8,
    RectCornerAllCorners = 15,
};

enum class FillRule { NonZero, EvenOdd };

struct PathElement {
    enum class Kind { Move, Line, Curve, Close };
    Kind kind = Kind::Move;
    std::array<Point, 3> points {}; // Move and Line use [0]; Curve: two controls and the end.
    bool operator==(const PathElement&) const = default;
};

class Path {
public:
    static Path rect(Rect rect);
    static Path ellipse(Rect rect);
    static Path roundedRect(Rect rect, double radius, unsigned corners = RectCornerAllCorners);
    static Path polygon(const std::vector<Point>& points);
    static Path line(Point from, Point to);

    void moveTo(Point point);
    void lineTo(Point point);
    void curveTo(Point control1, Point control2, Point end);
    void quadCurveTo(Point control, Point end);
    // An arc around `center`; angles in radians from the x axis, clockwise as displayed when
    // `clockwise`. Joined to the current point with a line, as the platform does.
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void closePath();
    void append(const Path& other);

    bool isEmpty() const { return m_elements.empty(); }
    const std::vector<PathElement>& elements() const { return m_elements; }
    // The box of every point, control points included.
    Rect bounds() const;

    bool operator==(const Path&) const = default;

private:
    void addArcSegment(Point center, double radiusX, double radiusY, double from, double to);
    void addCorner(Point center, double radius, double from);
    bool hasCurrentPoint() const;

    std::vector<PathElement> m_elements;
    Point m_start;
    Point m_current;
};

} // namespace kit::ui
