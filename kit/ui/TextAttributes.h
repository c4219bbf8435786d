#pragma once

// Text attributes that bars and bar items take for their titles; what is not set keeps the bar's
// default.

#include "kit/ui/Color.h"
#include "kit/ui/Font.h"
#include "kit/ui/Geometry.h"

#include <optional>

namespace kit::ui {

struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> textColor;
    std::optional<Color> textShadowColor;
    std::optional<Size> textShadowOffset;
};

} // namespace kit::ui
