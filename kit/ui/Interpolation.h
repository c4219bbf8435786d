#pragma once

// The values between two animated values, and their sums, as the platform animates them: numbers,
// points, sizes and rectangles part by part, colours channel by channel (a pattern switches at the
// end), transforms through their turn, scale, shear and shift apart, so that a half turn does not
// pass through nothing.

#include "kit/ui/Animation.h"

namespace kit::ui {

class Interpolation {
public:
    static double mix(double from, double to, double share);
    static Point mix(Point from, Point to, double share);
    static Size mix(Size from, Size to, double share);
    static Rect mix(const Rect& from, const Rect& to, double share);
    static AffineTransform mix(const AffineTransform& from, const AffineTransform& to, double share);
    static Color mix(const Color& from, const Color& to, double share);
    // Values of different kinds (or none) give `to` from halfway on.
    static AnimationValue mix(const AnimationValue& from, const AnimationValue& to, double share);
    // `value` added to `base` (a transform after it); values of different kinds give `value`.
    static AnimationValue add(const AnimationValue& base, const AnimationValue& value);

    // A transform's turn in radians, and its scale along x.
    static double rotation(const AffineTransform& transform);
    static double scale(const AffineTransform& transform);
    // The transform with its turn (or scale) replaced, its other parts kept.
    static AffineTransform withRotation(const AffineTransform& transform, double radians);
    static AffineTransform withScale(const AffineTransform& transform, double scaleX, double scaleY);
};

} // namespace kit::ui
