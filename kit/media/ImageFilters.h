#pragma once

// Whole-image operations that return new images: blur, grey conversion and resizing.

#include "kit/media/Image.h"

#include <memory>

namespace kit::media {

enum class ResizeMode {
    Stretch,    // The target size exactly; the aspect is not kept.
    AspectFit,  // Smaller than the target on one side: the whole image, aspect kept.
    AspectFill, // The target size exactly: aspect kept, centred, the overflow cut off.
};

// Where a resized image is drawn: a canvas and the rectangle the source covers on it, in points.
struct ResizeGeometry {
    kit::ui::Size canvas;
    kit::ui::Rect drawRect;
    bool operator==(const ResizeGeometry&) const = default;
};

class ImageFilters {
public:
    // A Gaussian blur with sigma `radius` pixels. As the platform's filter, the output is larger
    // than the input by the blur's spread, ceil(3 × radius) pixels on every side, where the image
    // fades out. A radius of 0 or less gives a copy; an empty image gives an empty one.
    static std::shared_ptr<kit::ui::Image> gaussianBlur(const kit::ui::Image& image, double radius);

    // Grey without alpha, at scale 1 and the image's size in points (truncated), transparent parts
    // black; grey = 0.299 red + 0.587 green + 0.114 blue. Nothing for a size below one point.
    static std::shared_ptr<kit::ui::Image> grayImage(const kit::ui::Image& image);

    // Sizes below one point on either side give a zero geometry.
    static ResizeGeometry resizeGeometry(kit::ui::Size source, kit::ui::Size target, ResizeMode mode);
    // Draws the image per resizeGeometry into a transparent image of `scale` (0: the screen's);
    // nothing for a degenerate size.
    static std::shared_ptr<kit::ui::Image> resizedImage(const kit::ui::Image& image, kit::ui::Size target, ResizeMode mode,
        double scale);
    // The image drawn into `rect` of a transparent image of `canvas` points at `scale` (0: the
    // screen's), as an ImageContext draws it. What drawing needs of the image is let go on return,
    // not kept as for a picture the screen shows.
    static std::shared_ptr<kit::ui::Image> drawnAlone(const kit::ui::Image& image, kit::ui::Size canvas,
        kit::ui::Rect rect, double scale);
    // The same pixels, from an image that nobody else holds (a picture just decoded to be resized):
    // it is made drawable in its own memory and let go once drawn, so that the picture, its
    // drawable copy and the canvas are never three rasters at once. An image held elsewhere is
    // drawn as drawnAlone() draws it.
    static std::shared_ptr<kit::ui::Image> drawnAloneTaking(std::shared_ptr<kit::ui::Image> image, kit::ui::Size canvas,
        kit::ui::Rect rect, double scale);
};

} // namespace kit::media
