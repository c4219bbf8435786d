#pragma once

// The grey buttons at the foot of the photo pagers: "btn_gray" behind a white title (grey when
// disabled) in the 15-point system font, sized around the title and kept at the bottom edge.

#include "kit/graphics/Geometry.h"

#include <memory>
#include <string>

namespace kit::ui {
class Button;
}

namespace zelmora {

class SlidePhotoButton {
public:
    // `grow` is added to the title's size; `centerX` and `bottomGap` place the button in `bounds`.
    static std::shared_ptr<kit::ui::Button> make(const std::string& title, kit::ui::Size grow, double centerX,
        double bottomGap, kit::ui::Rect bounds);
};

} // namespace zelmora
