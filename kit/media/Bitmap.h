#pragma once

// Premultiplied 8-bit pixels that Cairo draws into and draws from: a screen's picture, an image
// context's pixels, and the form of an Image that drawing it needs. Each pixel is one native-endian
// 32-bit word 0xAARRGGBB; an opaque bitmap keeps no alpha (its top byte means nothing, every pixel
// counts as fully covered). Rows lie stride() bytes apart. A bitmap is as thread-safe as its
// memory: any number of readers, or one writer.

#include "kit/graphics/Geometry.h"
#include "kit/media/ImagePixels.h"

#include <array>
#include <cstdint>
#include <memory>

typedef struct _cairo_surface cairo_surface_t;

namespace kit::ui {

class Image;

class Bitmap {
public:
    // Transparent pixels (black when opaque).
    Bitmap(int pixelWidth, int pixelHeight, bool opaque, double scale);
    // The image's pixels premultiplied; opaque when every pixel of the image is.
    static std::shared_ptr<Bitmap> fromImage(const Image& image);
    // The same, made in the image's own memory, which the bitmap then keeps: no second raster, as a
    // picture resized once and let go is drawn. The image is left with no pixels.
    static std::shared_ptr<Bitmap> fromImageInPlace(Image& image);
    // Straight RGBA pixels, pixelWidth × pixelHeight × 4 bytes, premultiplied in their own memory;
    // `opaque` when every alpha byte is 255.
    static std::shared_ptr<Bitmap> fromStraightInPlace(ImagePixels rgba, int pixelWidth, int pixelHeight, bool opaque,
        double scale);
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    int pixelWidth() const { return m_width; }
    int pixelHeight() const { return m_height; }
    double scale() const { return m_scale; }
    Size size() const { return { m_width / m_scale, m_height / m_scale }; }
    bool isOpaque() const { return m_opaque; }
    int stride() const;
    std::uint8_t* data();
    const std::uint8_t* data() const;
    // Red, green, blue and alpha, not premultiplied; transparent black outside.
    std::array<std::uint8_t, 4> pixelAt(int x, int y) const;

    // Whether any pixel is less than fully covered.
    bool hasAlpha() const;
    // A bitmap drawn as transparent that ended covered everywhere (a photo drawn over all of it)
    // becomes the opaque one it is: the same bytes, but drawing it copies pixels where it would
    // blend each one. Only for a bitmap nobody else draws with.
    void becomeOpaqueIfCovered();
    // A copy of the pixels as they are now.
    std::shared_ptr<Bitmap> copy() const;
    // An image over a copy of the pixels as they are now.
    std::shared_ptr<Image> toImage() const;
    // Straight RGBA, as the codecs and filters take it: pixelWidth() × pixelHeight() × 4 bytes.
    ImagePixels straightPixels() const;
    // One row of it, pixelWidth() × 4 bytes, for whoever wants no whole copy.
    void straightRow(int y, std::uint8_t* rgba) const;

    // For drawing: after writing data() directly, tell Cairo with markDirty().
    cairo_surface_t* surface() const { return m_surface; }
    void markDirty();

private:
    // Over `pixels`, already premultiplied, of a block at least pixelWidth × pixelHeight × 4 bytes.
    Bitmap(ImagePixels pixels, int pixelWidth, int pixelHeight, bool opaque, double scale);

    int m_width;
    int m_height;
    double m_scale;
    bool m_opaque;
    ImagePixels m_pixels; // Zeroed, as a fresh canvas starts; Cairo draws into them.
    cairo_surface_t* m_surface;
};

} // namespace kit::ui
