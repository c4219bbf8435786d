/*
 * Plain value types of doubles for layout and drawing, with the arithmetic between them.
 * Operations return new values and leave their operands alone. A rectangle stores its origin and
 * size and derives its edges from them, and the set operations work on those edges before turning
 * the result back into origin and size. Transforms are combined through concat, where order
 * matters, and then applied to points, sizes or whole rectangles. Equality compares the fields
 * exactly, with no tolerance for rounding.
 */
#pragma once

// Points, sizes, rectangles, insets and affine transforms in points, as the platform's screens use
// them. Rectangles with a negative size are not normalised; the platform's screens never make them.

#include <algorithm>
#include <cmath>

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

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

// The maximum edges are computed, not stored, so changing the origin moves the rectangle and keeps
// its size.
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
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return { midX(), midY() }; }
    bool operator==(const Rect&) const = default;

    // A zero or negative extent in either direction is enough, so a line of width 100 and height 0
    // is empty.
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
    // Like the platform: the maximum edges are outside the rectangle.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    // Rectangles that only share an edge do not intersect: x from 0 to 10 and x from 10 to 20
    // overlap by zero width.
    bool intersects(const Rect& other) const { return !intersection(other).isEmpty(); }
    Rect intersection(const Rect& other) const
    {
        double left = std::max(minX(), other.minX());
        double top = std::max(minY(), other.minY());
        double right = std::min(maxX(), other.maxX());
        double bottom = std::min(maxY(), other.maxY());
        // Without an overlap the result is the zero rectangle at 0, 0, which says nothing of where
        // the two lay. Test it with isEmpty().
        if (right <= left || bottom <= top)
            return {};
        return { left, top, right - left, bottom - top };
    }
    // The smallest rectangle holding both; an empty one adds nothing.
    Rect united(const Rect& other) const
    {
        // Skipping empty rectangles lets a union be gathered from a default Rect without pulling
        // in the point 0, 0. When both are empty, `other` is returned as it is.
        if (isEmpty())
            return other;
        if (other.isEmpty())
            return *this;
        double left = std::min(minX(), other.minX()), top = std::min(minY(), other.minY());
        return { left, top, std::max(maxX(), other.maxX()) - left, std::max(maxY(), other.maxY()) - top };
    }
    Rect offsetBy(double dx, double dy) const { return { origin.x + dx, origin.y + dy, size.width, size.height }; }
    // Each side moves in, so the size loses the inset twice: 100 by 50 inset by 10, 10 is 80 by 30
    // at 10, 10. Negative insets enlarge. An inset larger than half the size leaves a negative
    // size, which isEmpty() reports.
    Rect insetBy(double dx, double dy) const
    {
        return { origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy };
    }
    Rect insetBy(const EdgeInsets& insets) const
    {
        return { origin.x + insets.left, origin.y + insets.top, size.width - insets.left - insets.right,
            size.height - insets.top - insets.bottom };
    }
};

// The platform's 2-D affine transform: x' = a x + c y + tx, y' = b x + d y + ty.
struct AffineTransform {
    // The defaults form the identity, which identity() and isIdentity() rely on.
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;
    bool operator==(const AffineTransform&) const = default;

    static AffineTransform identity() { return {}; }
    static AffineTransform makeTranslation(double x, double y) { return { 1, 0, 0, 1, x, y }; }
    static AffineTransform makeScale(double sx, double sy) { return { sx, 0, 0, sy, 0, 0 }; }
    // A quarter turn, pi / 2, gives a = 0, b = 1, c = -1, d = 0 and takes the point 1, 0 to 0, 1.
    static AffineTransform makeRotation(double radians)
    {
        double cosine = std::cos(radians);
        double sine = std::sin(radians);
        // Quarter turns come out exact, so frames of rotated views stay whole numbers.
        if (std::abs(cosine) < 1e-12)
            cosine = 0;
        if (std::abs(sine) < 1e-12)
            sine = 0;
        return { cosine, sine, -sine, cosine, 0, 0 };
    }

    bool isIdentity() const { return *this == AffineTransform {}; }

    // This transform followed by `then`.
    AffineTransform concat(const AffineTransform& then) const
    {
        return { a * then.a + b * then.c, a * then.b + b * then.d, c * then.a + d * then.c, c * then.b + d * then.d,
            tx * then.a + ty * then.c + then.tx, tx * then.b + ty * then.d + then.ty };
    }
    // These three put the new step before the existing transform, not after it. makeScale(2,
    // 2).translate(10, 0) takes 0, 0 to 20, 0, because the shift is itself scaled. Use concat to
    // add a step at the end.
    AffineTransform translate(double x, double y) const { return makeTranslation(x, y).concat(*this); }
    AffineTransform scale(double sx, double sy) const { return makeScale(sx, sy).concat(*this); }
    AffineTransform rotate(double radians) const { return makeRotation(radians).concat(*this); }

    // The factor by which areas grow, negative when the transform mirrors. Zero means the plane is
    // flattened to a line or a point, which cannot be undone.
    double determinant() const { return a * d - b * c; }
    // A transform that cannot be inverted is returned unchanged, as the platform does.
    AffineTransform invert() const
    {
        double det = determinant();
        if (det == 0)
            return *this;
        // The translation is undone in the inverted axes. For a scale of 2 with tx = 20 the
        // determinant is 4, a becomes 0.5 and tx becomes -10, so 20 goes back to 0.
        return { d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det };
    }

    Point apply(Point p) const { return { a * p.x + c * p.y + tx, b * p.x + d * p.y + ty }; }
    // Leaves out the translation, as a size has no position. The result can be negative: a half
    // turn makes 10 by 20 into -10 by -20.
    Size applyToSize(Size s) const { return { a * s.width + c * s.height, b * s.width + d * s.height }; }
    // The smallest rectangle holding the transformed corners.
    Rect applyToRect(const Rect& r) const
    {
        // All four corners are needed, since a rotation can make any of them the extreme one. A
        // quarter turn takes 0, 0, 10, 20 to -20, 0, 20, 10.
        Point corners[] = { apply(r.origin), apply({ r.maxX(), r.minY() }), apply({ r.minX(), r.maxY() }),
            apply({ r.maxX(), r.maxY() }) };
        // Starts from a real corner; starting from zero would stretch the result to the origin.
        double left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
        for (const auto& p : corners) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        return { left, top, right - left, bottom - top };
    }
};

} // namespace kit::ui
