#pragma once

// Scaling part of an image onto a box of device pixels, for drawing images into a context. The
// target box is rounded to whole pixels; only the part inside the canvas is computed. Shrinking in
// both directions averages the covered source area exactly; enlarging uses stb's resampler
// (Catmull-Rom, weighted by alpha); a part drawn at its own size is copied as it is.

#include "kit/graphics/Geometry.h"
#include "kit/media/Canvas.h"

namespace kit::media {

class ImageResampler {
public:
    // `source` in the image's pixels, `target` in the canvas's pixels.
    static Layer resample(const kit::ui::Image& image, kit::ui::Rect source, kit::ui::Rect target, int canvasWidth,
        int canvasHeight);
    // The whole image brought to `width` × `height` pixels, as drawing it into a clear context of
    // that size would, without the context; nothing for an empty size.
    static std::shared_ptr<kit::ui::Image> scaled(const kit::ui::Image& image, int width, int height);
};

} // namespace kit::media
