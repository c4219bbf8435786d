#pragma once

// Redrawing an image at another size for avatars, thumbnails, pins and photo views: stretched,
// fitted inside the size, or filling it with the overflow cut off. The receiver is never changed.

#include "kit/graphics/Geometry.h"
#include "kit/media/ImageFilters.h"

#include <memory>
#include <optional>
#include <string_view>

namespace kit::ui {
class Image;
}

namespace zelmora {

// The canvas and the rectangle the source is drawn into, both expanded to whole points: the canvas
// is the target when the aspect is not preserved or the image is trimmed to fit, and smaller than
// the target on one side when it is fitted. Nothing when a side of either size is below one point.
std::optional<kit::media::ResizeGeometry> resizeGeometryForSize(kit::ui::Size source, kit::ui::Size target,
    bool preserveAspectRatio, bool trimToFit);

// Nothing for no image or a side below one point; the receiver itself when its aspect ratio is
// exactly the target's and it has no more pixels than the target at the screen's scale (no
// redraw); otherwise a new image at the screen scale, so that a picture of any size comes out no
// larger than the target needs. Safe on any thread.
std::shared_ptr<kit::ui::Image> rvk_imageByResizingToSize(const std::shared_ptr<kit::ui::Image>& image, kit::ui::Size size,
    bool preserveAspectRatio, bool trimToFit);

// Image bytes decoded straight to what rvk_imageByResizingToSize gives for this size: decoded
// reduced where the format allows, so a picture bound for a small view never exists whole. Nothing
// when the bytes are no image or a side is below one point. Safe on any thread.
std::shared_ptr<kit::ui::Image> imageWithDataResizedToSize(std::string_view data, kit::ui::Size size,
    bool preserveAspectRatio, bool trimToFit);

} // namespace zelmora
