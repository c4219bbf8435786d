#pragma once

// A page control that can draw its dots with two images: `imagePageStateNormal` for the current
// page's dot and `imagePageStateHighlighted` for the others. Without images it is the platform's.

#include "kit/ui/PageControl.h"

#include <memory>
#include <vector>

namespace kit::ui {
class Image;
class ImageView;
}

namespace zelmora {

class MyPageControl : public kit::ui::PageControl {
public:
    // `initWithFrame:`
    static std::shared_ptr<MyPageControl> create(kit::ui::Rect frame = {});
    explicit MyPageControl(kit::ui::Rect frame = {});

    void setImagePageStateNormal(std::shared_ptr<kit::ui::Image> image);
    void setImagePageStateHighlighted(std::shared_ptr<kit::ui::Image> image);

    void updateDots();

protected:
    void endTrackingWithTouch(kit::ui::Touch* touch) override;

private:
    void layOutDots();

    std::shared_ptr<kit::ui::Image> m_imagePageStateNormal;
    std::shared_ptr<kit::ui::Image> m_imagePageStateHighlighted;
    std::vector<std::shared_ptr<kit::ui::ImageView>> m_dots;
};

} // namespace zelmora
