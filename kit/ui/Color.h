#pragma once

// A colour with red, green, blue and alpha components from 0 to 1, or a pattern of an image.

#include <memory>

namespace kit::ui {

class Image;

struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;
    std::shared_ptr<Image> pattern; // A colour drawn as a tiled image.

    static Color rgb(double r, double g, double b, double a = 1) { return { r, g, b, a, nullptr }; }
    static Color white(double w, double a = 1) { return { w, w, w, a, nullptr }; }
    static Color clear() { return {}; }
    static Color black() { return rgb(0, 0, 0); }
    static Color whiteColor() { return rgb(1, 1, 1); }

    bool operator==(const Color& other) const
    {
        return red == other.red && green == other.green && blue == other.blue && alpha == other.alpha
            && pattern == other.pattern;
    }
};

} // namespace kit::ui
