#pragma once

// The pixels behind an image context: premultiplied RGBA in floats, composited source-over. An
// opaque canvas keeps no alpha: every pixel of it stays fully covered, and a screen's picture is
// the largest canvas drawn, so a quarter of it would be floats that are always 1.
// Every drawing operation first produces a Layer (its own pixels over a box of the canvas) and the
// canvas then blends it in through the clip's coverage and the global alpha.

#include "kit/graphics/Color.h"
#include "kit/media/Image.h"
#include "kit/media/Rasterizer.h"

#include <memory>
#include <vector>

namespace kit::media {

struct Layer {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::vector<float> rgba; // Premultiplied, row by row.

    bool isEmpty() const { return width <= 0 || height <= 0; }
};

class Canvas {
public:
    Canvas(int width, int height, bool opaque);
    // A band of such a canvas: only rows [firstRow, endRow) hold pixels, and drawing anywhere else
    // leaves no trace. Each row gets the pixels it would get in the whole canvas.
    Canvas(int width, int height, bool opaque, int firstRow, int endRow);

    int width() const { return m_width; }
    int height() const { return m_height; }
    int firstRow() const { return m_firstRow; }
    int endRow() const { return m_endRow; }

    // Blends `layer` over the canvas; `clip` (optional) gives each pixel's coverage.
    void composite(const Layer& layer, const CoverageMask* clip, float alpha);
    // Sets the pixels inside `mask` to transparent (opaque canvases to black).
    void clear(const CoverageMask& mask, const CoverageMask* clip);

    std::shared_ptr<kit::ui::Image> toImage(double scale) const;
    // The same picture made in the canvas's own memory, which it then no longer has: a screen's
    // picture would otherwise hold its bytes and the canvas's floats at once. The canvas is empty
    // afterwards. A band is copied as toImage() does, rows outside it transparent.
    std::shared_ptr<kit::ui::Image> takeImage(double scale);
    // The band's rows as toImage() turns them into bytes, into the same rows of `rgba`, which holds
    // width() x height() pixels.
    void bandToBytes(std::uint8_t* rgba) const;
    // Premultiplied pixels as toImage() turns them into the bytes of an image, for a drawing that
    // needs no canvas of its own.
    static void toBytes(const float* premultiplied, size_t pixels, bool opaque, std::uint8_t* rgba);

    // A layer of one colour over the covered pixels of `mask`.
    static Layer solid(const CoverageMask& mask, const kit::ui::Color& color);
    // Blends solid(mask, color) in as composite() would, pixel for pixel, without making the layer:
    // a fill of the whole canvas would otherwise hold a second canvas's worth of floats.
    void compositeSolid(const CoverageMask& mask, const kit::ui::Color& color, const CoverageMask* clip, float alpha);

private:
    size_t channels() const { return m_opaque ? 3 : 4; }
    float* pixel(int x, int y);

    struct Free {
        void operator()(float* pixels) const;
    };

    size_t storedPixels() const;

    int m_width;
    int m_height;
    int m_firstRow;
    int m_endRow;
    bool m_opaque;
    // From calloc, so that takeImage() can shrink it into the picture's bytes.
    std::unique_ptr<float, Free> m_pixels;
};

} // namespace kit::media
