#include "kit/media/Gradient.h"

#include <algorithm>

namespace kit::ui {

namespace {

double mix(double a, double b, double f) { return a + (b - a) * f; }

} // namespace

Gradient Gradient::withColors(const std::vector<Color>& colors)
{
    Gradient gradient;
    for (size_t i = 0; i < colors.size(); ++i) {
        double location = colors.size() > 1 ? static_cast<double>(i) / static_cast<double>(colors.size() - 1) : 0;
        gradient.stops.push_back({ location, colors[i] });
    }
    return gradient;
}

Color Gradient::colorAt(double t) const
{
    if (stops.empty())
        return Color::clear();
    if (t <= stops.front().location)
        return stops.front().color;
    for (size_t i = 1; i < stops.size(); ++i) {
        const auto& a = stops[i - 1];
        const auto& b = stops[i];
        if (t <= b.location) {
            double span = b.location - a.location;
            double f = span > 0 ? (t - a.location) / span : 1;
            return Color::rgb(mix(a.color.red, b.color.red, f), mix(a.color.green, b.color.green, f),
                mix(a.color.blue, b.color.blue, f), mix(a.color.alpha, b.color.alpha, f));
        }
    }
    return stops.back().color;
}

} // namespace kit::ui
