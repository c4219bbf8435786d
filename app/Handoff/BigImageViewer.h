#pragma once

// The window-wide viewer that grows one photo from its place on the screen to full size and loads
// the large picture, as features other than the profile reach it (the photo broadcasts). The
// profile feature provides it and hands its maker to setFactory() at start-up. The opener adds
// maskView() to the window hidden and, for each photo, unhides it, gives the starting rectangle and
// the small picture, then calls showBigImageView() and setLargeImageUrl(). A tap closes it.

#include "kit/graphics/Geometry.h"

#include <functional>
#include <memory>
#include <string>

namespace kit::ui {
class Image;
class View;
} // namespace kit::ui

namespace zelmora {

class BigImageViewer {
public:
    using Factory = std::function<std::shared_ptr<BigImageViewer>(kit::ui::Rect frame)>;

    static void setFactory(Factory factory);
    // A new viewer, or nothing while no feature has provided one.
    static std::shared_ptr<BigImageViewer> make(kit::ui::Rect frame);

    virtual ~BigImageViewer() = default;
    virtual std::shared_ptr<kit::ui::View> maskView() = 0;
    virtual void setOrginRect(kit::ui::Rect rect) = 0;
    virtual void setThumbnail(std::shared_ptr<kit::ui::Image> image) = 0;
    virtual void showBigImageView() = 0;
    virtual void setLargeImageUrl(std::string url) = 0;
};

} // namespace zelmora
