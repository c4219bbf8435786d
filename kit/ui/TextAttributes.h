#pragma once

// Text attributes that bars and bar items take for their titles; what is not set keeps the bar's
// default.

#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Geometry.h"

#include <optional>

namespace kit::ui {

struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> textColor;
    std::optional<Color> textShadowColor;
    std::optional<Size> textShadowOffset;
};

} // namespace kit::ui
