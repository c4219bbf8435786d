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
    // Components written as 0-255, the way the screens give them.
    static Color rgb255(double r, double g, double b, double a = 1) { return rgb(r / 255, g / 255, b / 255, a); }
    static Color white(double w, double a = 1) { return { w, w, w, a, nullptr }; }
    static Color clear() { return {}; }
    static Color black() { return rgb(0, 0, 0); }
    static Color whiteColor() { return rgb(1, 1, 1); }
    static Color grayColor() { return white(0.5); }
    static Color lightGrayColor() { return white(2.0 / 3); }
    static Color darkGrayColor() { return white(1.0 / 3); }
    static Color redColor() { return rgb(1, 0, 0); }
    static Color greenColor() { return rgb(0, 1, 0); }
    static Color blueColor() { return rgb(0, 0, 1); }
    static Color yellowColor() { return rgb(1, 1, 0); }
    static Color orangeColor() { return rgb(1, 0.5, 0); }
    // The platform's default tint from version 7: controls, carets and bar items without one of their own.
    static Color systemTintColor() { return rgb(0, 0.478, 1); }
    static Color groupTableViewBackgroundColor() { return rgb(0.937, 0.937, 0.957); }
    static Color colorWithPatternImage(std::shared_ptr<Image> image) { return { 0, 0, 0, 1, std::move(image) }; }

    Color withAlphaComponent(double a) const
    {
        Color copy = *this;
        copy.alpha = a;
        return copy;
    }
    bool isClear() const { return alpha <= 0 && !pattern; }

    bool operator==(const Color& other) const
    {
        return red == other.red && green == other.green && blue == other.blue && alpha == other.alpha
            && pattern == other.pattern;
    }
};

} // namespace kit::ui
