#pragma once

// A linear colour ramp: colours at locations from 0 to 1, interpolated between them.

#include "kit/graphics/Color.h"

#include <vector>

namespace kit::ui {

struct GradientStop {
    double location = 0;
    Color color;
    bool operator==(const GradientStop&) const = default;
};

// Whether a drawn gradient extends past its start or end point with its end colours.
enum GradientDrawingOptions : unsigned {
    GradientDrawsBeforeStartLocation = 1,
    GradientDrawsAfterEndLocation = 2,
};

struct Gradient {
    std::vector<GradientStop> stops; // In ascending order of location.

    // Colours spread evenly from 0 to 1, as when no locations are given.
    static Gradient withColors(const std::vector<Color>& colors);

    bool operator==(const Gradient&) const = default;
};

} // namespace kit::ui
