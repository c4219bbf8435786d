#pragma once

// A member's avatar in a member map pin: the picture drawn to fill a rounded square, cropped to
// its shape. It draws the avatar the map's photo cache keeps, as it is, so that a result's dozens
// of pins hold no picture of their own besides the shared pin.

#include "kit/ui/View.h"

#include <memory>

namespace kit::ui {
class Image;
}

namespace zelmora {

class MapPinAvatarView final : public kit::ui::View {
public:
    static std::shared_ptr<MapPinAvatarView> create(kit::ui::Rect frame, double cornerRadius);
    MapPinAvatarView(kit::ui::Rect frame, double cornerRadius);

    const std::shared_ptr<kit::ui::Image>& avatar() const { return m_avatar; }
    // None: the pin shows no avatar.
    void setAvatar(std::shared_ptr<kit::ui::Image> avatar);

    void draw(kit::ui::DrawingContext& context) override;

private:
    std::shared_ptr<kit::ui::Image> m_avatar;
    double m_cornerRadius;
};

} // namespace zelmora
