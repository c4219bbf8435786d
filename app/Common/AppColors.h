#pragma once

// The application's own colour, written once: the bars' tint on the newer system and the accents
// that match it (charm values, the pink forms' controls, the status strip over a bar-less list).

#include "kit/graphics/Color.h"

namespace zelmora::AppColors {

inline kit::ui::Color pink()
{
    return kit::ui::Color::rgb255(222, 33, 78);
}

} // namespace zelmora::AppColors
