#pragma once

// Makes back buttons for navigation bars from a stretchable picture and a title.

#include <memory>
#include <string>

namespace kit::ui {
class Button;
class Image;
}

namespace zelmora {

class NavBackButton {
public:
    static constexpr double kMaximumWidth = 160;

    // As high as the normal picture; as wide as 1.5 caps and the title, at most 160 points.
    static std::shared_ptr<kit::ui::Button> backButtonWith(const std::shared_ptr<kit::ui::Image>& normal,
        const std::shared_ptr<kit::ui::Image>& highlight, int leftCapWidth, const std::string& title);
};

} // namespace zelmora
