#pragma once

// Scaling part of an image onto a box of device pixels, for drawing images into a context. The
// target box is rounded to whole pixels; only the part inside the canvas is computed. Shrinking in
// both directions averages the covered source area exactly; enlarging uses stb's resampler
// (Catmull-Rom, weighted by alpha); a part drawn at its own size is copied as it is.
//
// Layers hold floats, four times the bytes of the image: a large picture is handed on band by
// band, so that its pixels are never all held as floats at once.

#include "kit/graphics/Geometry.h"
#include "kit/media/Image.h"

#include <functional>
#include <vector>

namespace kit::media {

// Premultiplied pixels over a box of the target, row by row.
struct Layer {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::vector<float> rgba;

    bool isEmpty() const { return width <= 0 || height <= 0; }
};

class ImageResampler {
public:
    // Rows a band of resampleInBands() holds when drawing: a few hundred kilobytes across a screen.
    static constexpr int kBandRows = 32;

    // `source` in the image's pixels, `target` in the canvas's pixels.
    static Layer resample(const kit::ui::Image& image, kit::ui::Rect source, kit::ui::Rect target, int canvasWidth,
        int canvasHeight);
    // The same pixels as resample(), handed to `take` from the top in layers of at most `bandRows`
    // rows each.
    using BandSink = std::function<void(Layer&&)>;
    static void resampleInBands(const kit::ui::Image& image, kit::ui::Rect source, kit::ui::Rect target,
        int canvasWidth, int canvasHeight, int bandRows, const BandSink& take);
    // The whole image brought to `width` × `height` pixels, as drawing it into a clear context of
    // that size would, without the context; nothing for an empty size.
    static std::shared_ptr<kit::ui::Image> scaled(const kit::ui::Image& image, int width, int height);
};

} // namespace kit::media
