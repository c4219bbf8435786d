/*
 * Turns a list of colours into ascending gradient stops.
 */
#include "kit/media/Gradient.h"

#include <algorithm>

namespace kit::ui {

Gradient Gradient::withColors(const std::vector<Color>& colors)
{
    Gradient gradient;
    for (size_t i = 0; i < colors.size(); ++i) {
        // Three colours land at 0, 0.5 and 1; a lone one takes 0, avoiding 0 / 0.
        double location = colors.size() > 1 ? static_cast<double>(i) / static_cast<double>(colors.size() - 1) : 0;
        gradient.stops.push_back({ location, colors[i] });
    }
    return gradient;
}

} // namespace kit::ui
