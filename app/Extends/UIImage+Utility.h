#pragma once

// Small image redraws: chosen corners rounded (map pins) and a grey copy. Both return new images
// at scale 1 and the receiver's size in points, truncated to whole points.

#include <cstdint>
#include <memory>

namespace kit::ui {
class Image;
}

namespace zelmora {

// Bits of the corner mask, as the image is displayed.
enum ImageCorner : int32_t {
    ImageCornerTopLeft = 1,
    ImageCornerTopRight = 2,
    ImageCornerBottomRight = 4,
    ImageCornerBottomLeft = 8,
};

// The corners whose bit is set become quarter circles of `radius`; the others stay square. Nothing
// for an image smaller than one point.
std::shared_ptr<kit::ui::Image> roundedRectWith(const kit::ui::Image& image, float radius, int32_t cornerMask);
// Grey without alpha; nothing for an image smaller than one point.
std::shared_ptr<kit::ui::Image> grayImage(const kit::ui::Image& image);

} // namespace zelmora
