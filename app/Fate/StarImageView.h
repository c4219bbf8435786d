#pragma once

// One circular photo of the star-face screen: a round background with the member's photo clipped
// to a circle inside it. A single one-finger tap calls the stored target with the view's tag as
// decimal text.

#include "kit/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace kit::ui {
class Image;
class ImageView;
} // namespace kit::ui

namespace zelmora {

class StarImageView final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<StarImageView> initWithFrame(kit::ui::Rect frame);
    StarImageView(Private, kit::ui::Rect frame);

    // The call a tap makes, with the tag as text ("%d").
    void setTarget(std::function<void(const std::string&)> methodSelector) { m_click = std::move(methodSelector); }
    void setClickTag(uint32_t tag) { m_clickTag = tag; }
    uint32_t clickTag() const { return m_clickTag; }
    // Shown resized to the circle, filling it.
    void setImage(const std::shared_ptr<kit::ui::Image>& image);
    // The circle's size: a picture of that size is shown as it is.
    kit::ui::Size photoSize() const;
    void clicked();

    // The layout scale: screen width / 320, taken as 1.2 on a 320-point screen.
    static double layoutScale(double screenWidth);

private:
    void build();

    std::shared_ptr<kit::ui::ImageView> m_bgImageView;
    std::shared_ptr<kit::ui::ImageView> m_starImageView;
    std::function<void(const std::string&)> m_click;
    uint32_t m_clickTag = 0;
};

} // namespace zelmora
