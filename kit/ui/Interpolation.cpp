/*
 * Blends and adds animated values. The AnimationValue overloads look at the kind held and pass on
 * to the overload for that type, which works down to the blend of two numbers. Transforms are
 * taken apart by split, changed part by part and rebuilt by join, and the rotation and scale
 * helpers use the same pair. Nothing here keeps state.
 */
#include "kit/ui/Interpolation.h"

#include <cmath>
#include <numbers>

namespace kit::ui {

namespace {

// From split, scaleX is never negative: a mirror shows up as a negative scaleY, if need be with a
// half turn.
struct Parts {
    double angle, scaleX, scaleY, shear, tx, ty;
};

// The transform as a turn after a scale with a shear: [a c; b d] = R(angle) [sx shear; 0 sy].
Parts split(const AffineTransform& t)
{
    // The turn and scaleX come from where the x axis lands, (a, b); the shear is the part of (c,
    // d) along that direction. Example: a 2, d -3 and the rest 0 give angle 0, scaleX 2, shear 0
    // and scaleY -6 / 2 = -3. If the x axis collapses to nothing, the angle and shear are 0 and
    // scaleY is a plain length.
    double scaleX = std::hypot(t.a, t.b);
    double angle = std::atan2(t.b, t.a);
    double shear = scaleX > 0 ? (t.a * t.c + t.b * t.d) / scaleX : 0;
    double scaleY = scaleX > 0 ? t.determinant() / scaleX : std::hypot(t.c, t.d);
    return { angle, scaleX, scaleY, shear, t.tx, t.ty };
}

AffineTransform join(const Parts& p)
{
    AffineTransform turned = AffineTransform { p.scaleX, 0, p.shear, p.scaleY, 0, 0 }.concat(
        AffineTransform::makeRotation(p.angle));
    // The shift is set last, so that neither the scale nor the turn moves it.
    turned.tx = p.tx;
    turned.ty = p.ty;
    return turned;
}

} // namespace

// A share outside 0 to 1 is not clamped and runs past the ends: from 10 to 20 at 1.5 gives 25.
double Interpolation::mix(double from, double to, double share)
{
    return from + (to - from) * share;
}

Point Interpolation::mix(Point from, Point to, double share)
{
    return { mix(from.x, to.x, share), mix(from.y, to.y, share) };
}

Size Interpolation::mix(Size from, Size to, double share)
{
    return { mix(from.width, to.width, share), mix(from.height, to.height, share) };
}

Rect Interpolation::mix(const Rect& from, const Rect& to, double share)
{
    return { mix(from.origin, to.origin, share), mix(from.size, to.size, share) };
}

AffineTransform Interpolation::mix(const AffineTransform& from, const AffineTransform& to, double share)
{
    // Equal transforms skip the split and join, which could bring in rounding.
    if (from == to)
        return to;
    Parts a = split(from), b = split(to);
    double turn = b.angle - a.angle; // The shorter way round.
    // Example: from 170 to -170 degrees the difference is -340, which becomes 20, so the turn
    // passes through 180. An exact half turn keeps its sign.
    if (turn > std::numbers::pi)
        turn -= 2 * std::numbers::pi;
    if (turn < -std::numbers::pi)
        turn += 2 * std::numbers::pi;
    return join({ a.angle + turn * share, mix(a.scaleX, b.scaleX, share), mix(a.scaleY, b.scaleY, share),
        mix(a.shear, b.shear, share), mix(a.tx, b.tx, share), mix(a.ty, b.ty, share) });
}

Color Interpolation::mix(const Color& from, const Color& to, double share)
{
    if (from.pattern || to.pattern)
        return share < 1 ? from : to;
    return Color::rgb(mix(from.red, to.red, share), mix(from.green, to.green, share), mix(from.blue, to.blue, share),
        mix(from.alpha, to.alpha, share));
}

AnimationValue Interpolation::mix(const AnimationValue& from, const AnimationValue& to, double share)
{
    // Past this check both hold the same kind, so std::get below cannot throw.
    if (from.index() != to.index())
        return share < 0.5 ? from : to;
    return std::visit(
        [&](const auto& a) -> AnimationValue {
            using T = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return a;
            else
                return mix(a, std::get<T>(to), share);
        },
        from);
}

AnimationValue Interpolation::add(const AnimationValue& base, const AnimationValue& value)
{
    if (base.index() != value.index())
        return value;
    return std::visit(
        [&](const auto& a) -> AnimationValue {
            using T = std::decay_t<decltype(a)>;
            const T& b = std::get<T>(value);
            if constexpr (std::is_same_v<T, double>)
                return a + b;
            else if constexpr (std::is_same_v<T, Point>)
                return Point { a.x + b.x, a.y + b.y };
            else if constexpr (std::is_same_v<T, Size>)
                return Size { a.width + b.width, a.height + b.height };
            else if constexpr (std::is_same_v<T, Rect>)
                return Rect { a.minX() + b.minX(), a.minY() + b.minY(), a.width() + b.width(),
                    a.height() + b.height() };
            else if constexpr (std::is_same_v<T, AffineTransform>)
                return b.concat(a);
            else
                return b;
        },
        base);
}

double Interpolation::rotation(const AffineTransform& transform)
{
    return split(transform).angle;
}

double Interpolation::scale(const AffineTransform& transform)
{
    return split(transform).scaleX;
}

AffineTransform Interpolation::withRotation(const AffineTransform& transform, double radians)
{
    Parts parts = split(transform);
    parts.angle = radians;
    return join(parts);
}

AffineTransform Interpolation::withScale(const AffineTransform& transform, double scaleX, double scaleY)
{
    Parts parts = split(transform);
    parts.scaleX = scaleX;
    parts.scaleY = scaleY;
    return join(parts);
}

} // namespace kit::ui
