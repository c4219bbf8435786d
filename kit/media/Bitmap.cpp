/*
 * Holds a picture in memory that a cairo image surface draws on directly, and converts it to and
 * from straight RGBA bytes. Inside, each pixel is one 32-bit word with alpha on top, then red,
 * green and blue, the colours premultiplied by alpha. Code that touches the words itself must get
 * them through data(), which flushes cairo's pending drawing, and call markDirty() after writing.
 * The surface only borrows m_pixels, so it must go before that memory does.
 */
#include "kit/media/Bitmap.h"

#include "kit/media/Image.h"

#include <cairo.h>

#include <algorithm>
#include <new>

namespace kit::ui {

namespace {

// Adding 127 rounds to the nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
std::uint32_t premultiplied(const std::uint8_t* rgba)
{
    std::uint32_t a = rgba[3];
    auto scaled = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | scaled(rgba[0]) << 16 | scaled(rgba[1]) << 8 | scaled(rgba[2]);
}

// Kept apart from the premultiplying loop so that the compiler vectorizes each on its own.
void reorderRow(const std::uint8_t* rgba, std::uint32_t* row, int width)
{
    for (int x = 0; x < width; ++x, rgba += 4)
        row[x] = 0xFF000000u | std::uint32_t(rgba[0]) << 16 | std::uint32_t(rgba[1]) << 8 | rgba[2];
}

void premultiplyRow(const std::uint8_t* rgba, std::uint32_t* row, int width)
{
    for (int x = 0; x < width; ++x, rgba += 4)
        row[x] = premultiplied(rgba);
}

// The way back is not exact: 100 at alpha 128 gives (25500 + 64) / 128 = 199, where 200 went in.
// The cap matters when a colour exceeds its alpha, as 200 at alpha 100 would give 510; alpha 0
// must not reach the division.
std::uint8_t unpremultiplied(std::uint32_t c, std::uint32_t a)
{
    return a == 0 ? 0 : static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
}

cairo_format_t formatFor(bool opaque)
{
    return opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
}

} // namespace

// Negative sizes count as zero, and the factors are widened before multiplying because a large
// picture's byte count can exceed an int.
Bitmap::Bitmap(int pixelWidth, int pixelHeight, bool opaque, double scale)
    : Bitmap(ImagePixels(static_cast<std::size_t>(std::max(pixelWidth, 0))
                 * static_cast<std::size_t>(std::max(pixelHeight, 0)) * 4),
        pixelWidth, pixelHeight, opaque, scale)
{
}

// Members are initialised in the order of their declaration, so m_pixels must be declared before
// m_surface, which takes its address. Rows are packed at four bytes a pixel, with no padding.
Bitmap::Bitmap(ImagePixels pixels, int pixelWidth, int pixelHeight, bool opaque, double scale)
    : m_width(std::max(pixelWidth, 0))
    , m_height(std::max(pixelHeight, 0))
    , m_scale(scale > 0 ? scale : 1)
    , m_opaque(opaque)
    , m_pixels(std::move(pixels))
    , m_surface(cairo_image_surface_create_for_data(m_pixels.data(), formatFor(opaque), m_width, m_height, m_width * 4))
{
    // On failure cairo returns a surface in an error state, not null. The destructor does not run
    // when a constructor throws, so the surface is released here.
    if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(m_surface);
        throw std::bad_alloc();
    }
}

Bitmap::~Bitmap()
{
    cairo_surface_destroy(m_surface);
}

std::shared_ptr<Bitmap> Bitmap::fromImage(const Image& image)
{
    // A picture already in this form needs no conversion, but it is copied so that drawing on the
    // result leaves the image as it was.
    if (image.isDrawnForm())
        return image.bitmap()->copy();
    bool opaque = !image.hasAlpha();
    auto bitmap = std::make_shared<Bitmap>(image.pixelWidth(), image.pixelHeight(), opaque, image.scale());
    const auto* source = image.rgba().data();
    auto* target = bitmap->data();
    int width = image.pixelWidth(), height = image.pixelHeight();
    // Without source pixels the bitmap is returned as constructed, at the image's size.
    if (!source || width <= 0 || height <= 0)
        return bitmap;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(target + static_cast<std::ptrdiff_t>(y) * bitmap->stride());
        const auto* pixels = source + static_cast<std::ptrdiff_t>(y) * width * 4;
        if (opaque)
            reorderRow(pixels, row, width);
        else
            premultiplyRow(pixels, row, width);
    }
    bitmap->markDirty();
    return bitmap;
}

std::shared_ptr<Bitmap> Bitmap::fromImageInPlace(Image& image)
{
    // Size, alpha and scale are read before the pixels are moved out, so nothing is asked of the
    // image once it has given them up.
    const int width = image.pixelWidth(), height = image.pixelHeight();
    const bool opaque = !image.hasAlpha();
    const double scale = image.scale();
    return fromStraightInPlace(std::move(image.rgba()), width, height, opaque, scale);
}

// Each pixel is read whole before its word is written over it.
std::shared_ptr<Bitmap> Bitmap::fromStraightInPlace(ImagePixels pixels, int width, int height, bool opaque,
    double scale)
{
    // Too few bytes for the size give a new bitmap instead of a read past the end: 10 by 10 pixels
    // need 400.
    if (width <= 0 || height <= 0
        || pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return std::make_shared<Bitmap>(width, height, opaque, scale);
    auto* rgba = pixels.data();
    for (int y = 0; y < height; ++y) {
        auto* row = rgba + static_cast<std::ptrdiff_t>(y) * width * 4;
        if (opaque)
            reorderRow(row, reinterpret_cast<std::uint32_t*>(row), width);
        else
            premultiplyRow(row, reinterpret_cast<std::uint32_t*>(row), width);
    }
    auto bitmap = std::shared_ptr<Bitmap>(new Bitmap(std::move(pixels), width, height, opaque, scale));
    bitmap->markDirty();
    return bitmap;
}

int Bitmap::stride() const
{
    return cairo_image_surface_get_stride(m_surface);
}

std::uint8_t* Bitmap::data()
{
    cairo_surface_flush(m_surface);
    return cairo_image_surface_get_data(m_surface);
}

const std::uint8_t* Bitmap::data() const
{
    cairo_surface_flush(m_surface);
    return cairo_image_surface_get_data(m_surface);
}

void Bitmap::markDirty()
{
    cairo_surface_mark_dirty(m_surface);
}

std::array<std::uint8_t, 4> Bitmap::pixelAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return { 0, 0, 0, 0 };
    // For example, the word 0x80640000 has alpha 128 and red 100, and reads as 199, 0, 0, 128. In
    // an opaque bitmap the top byte carries no meaning, so alpha is taken as 255.
    auto word = reinterpret_cast<const std::uint32_t*>(data() + static_cast<std::ptrdiff_t>(y) * stride())[x];
    std::uint32_t a = m_opaque ? 255 : word >> 24;
    return { unpremultiplied(word >> 16 & 0xFF, a), unpremultiplied(word >> 8 & 0xFF, a),
        unpremultiplied(word & 0xFF, a), static_cast<std::uint8_t>(a) };
}

// A row at a time, the top bytes ANDed, so that the loop vectorizes and a translucent picture stops
// early.
bool Bitmap::hasAlpha() const
{
    if (m_opaque)
        return false;
    const auto* pixels = data();
    for (int y = 0; y < m_height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * stride());
        // One pixel below full alpha clears a top bit for the whole row: FF and 80 leave 80.
        std::uint32_t all = 0xFF000000u;
        for (int x = 0; x < m_width; ++x)
            all &= row[x];
        if ((all & 0xFF000000u) != 0xFF000000u)
            return true;
    }
    return false;
}

// Only the format changes, not the pixels: at full alpha, premultiplied and straight colours are
// equal. hasAlpha() has flushed pending drawing by the time the old surface goes. A surface
// pointer taken earlier must not be used afterwards.
void Bitmap::becomeOpaqueIfCovered()
{
    if (m_opaque || m_width <= 0 || m_height <= 0 || hasAlpha())
        return;
    cairo_surface_destroy(m_surface);
    m_opaque = true;
    m_surface = cairo_image_surface_create_for_data(m_pixels.data(), formatFor(true), m_width, m_height, m_width * 4);
}

std::shared_ptr<Bitmap> Bitmap::copy() const
{
    auto bytes = static_cast<std::size_t>(stride()) * static_cast<std::size_t>(m_height);
    auto copied = std::shared_ptr<Bitmap>(
        new Bitmap(ImagePixels::copyOf(data(), bytes), m_width, m_height, m_opaque, m_scale));
    copied->markDirty();
    return copied;
}

// Works on a copy, so later drawing here does not reach the image, and this bitmap keeps its alpha
// channel even when the copy drops it.
std::shared_ptr<Image> Bitmap::toImage() const
{
    auto copied = copy();
    copied->becomeOpaqueIfCovered();
    return std::make_shared<Image>(std::shared_ptr<const Bitmap>(std::move(copied)));
}

ImagePixels Bitmap::straightPixels() const
{
    // The memory may start uninitialised because straightRow() writes all four bytes of each
    // pixel.
    auto pixels = ImagePixels::uninitialized(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4);
    for (int y = 0; y < m_height; ++y)
        straightRow(y, pixels.data() + static_cast<std::ptrdiff_t>(y) * m_width * 4);
    return pixels;
}

// The division is left to the pixels that need it: an opaque picture (a screen's, most photos)
// and the solid or clear pixels of the others are copied.
void Bitmap::straightRow(int y, std::uint8_t* rgba) const
{
    const auto* row = reinterpret_cast<const std::uint32_t*>(data() + static_cast<std::ptrdiff_t>(y) * stride());
    for (int x = 0; x < m_width; ++x, rgba += 4) {
        std::uint32_t word = row[x], a = m_opaque ? 255 : word >> 24;
        std::uint8_t r = word >> 16 & 0xFF, g = word >> 8 & 0xFF, b = word & 0xFF;
        if (a != 255 && a != 0) {
            r = unpremultiplied(r, a);
            g = unpremultiplied(g, a);
            b = unpremultiplied(b, a);
        } else if (a == 0) {
            // Clear pixels come out as four zeros whatever colour the word held, matching
            // pixelAt().
            r = g = b = 0;
        }
        rgba[0] = r;
        rgba[1] = g;
        rgba[2] = b;
        rgba[3] = static_cast<std::uint8_t>(a);
    }
}

} // namespace kit::ui
