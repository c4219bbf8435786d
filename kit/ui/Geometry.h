/*
 * Plain value types for layout. A rectangle stores only an origin and a size; its edges and centre
 * are computed from them at each call, so they follow a change to either at once.
 */
#pragma once

// Points, sizes, rectangles and insets in points, as the platform's screens use them.

namespace kit::ui {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double width, double height) : origin { x, y }, size { width, height } { }
    Rect(Point o, Size s) : origin(o), size(s) { }

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    // Nothing normalises a negative size: x 10 with width -5 gives maxX 5, left of minX.
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    // Compares the doubles exactly, so rectangles that differ only by rounding are unequal.
    bool operator==(const Rect&) const = default;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

} // namespace kit::ui
