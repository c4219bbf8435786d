/*
 * Holds premultiplied float pixels and turns them into straight 8-bit RGBA only on the way out.
 * composite() blends a ready layer, compositeSolid() a single colour without one, and clear()
 * fades pixels out; each stays within the stored rows, so a band and a whole canvas run the same
 * code. pixel() maps canvas coordinates to storage, three floats a pixel when opaque and four
 * otherwise. toImage(), bandToBytes() and takeImage() read the result through bytesOf(), and
 * takeImage() leaves the canvas empty.
 */
#include "kit/media/Canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace kit::media {

namespace {

std::uint8_t toByte(float value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255)); }

size_t indexOf(int x, int y, int width) { return (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4; }

std::array<float, 4> premultipliedOf(const kit::ui::Color& color)
{
    // Only alpha is clamped; colour channels pass through as given, and toByte() clamps what is
    // left of them on output.
    auto a = static_cast<float>(std::clamp(color.alpha, 0.0, 1.0));
    return { static_cast<float>(color.red) * a, static_cast<float>(color.green) * a, static_cast<float>(color.blue) * a,
        a };
}

// An opaque pixel may have no alpha float at all: it is not read.
void bytesOf(const float* premultiplied, bool opaque, std::uint8_t* rgba)
{
    float a = opaque ? 1.0f : premultiplied[3];
    // Dividing undoes the premultiplication: 0.25 at alpha 0.5 is 0.5, which rounds to byte 128.
    // Zero alpha gives black instead of a division by zero.
    for (size_t c = 0; c < 3; ++c)
        rgba[c] = a > 0 ? toByte(premultiplied[c] / a) : 0;
    rgba[3] = toByte(a);
}

} // namespace

Canvas::Canvas(int width, int height, bool opaque)
    : Canvas(width, height, opaque, 0, height)
{
}

// The initialisers depend on the members' declaration order: the rows are clamped against
// m_height, and the allocation reads the width, both rows and m_opaque. An endRow before firstRow
// gives an empty band. At least one float is requested, because calloc may return null for zero,
// which the body would take for a failure.
Canvas::Canvas(int width, int height, bool opaque, int firstRow, int endRow)
    : m_width(std::max(width, 0))
    , m_height(std::max(height, 0))
    , m_firstRow(std::clamp(firstRow, 0, m_height))
    , m_endRow(std::clamp(endRow, m_firstRow, m_height))
    , m_opaque(opaque)
    , m_pixels(static_cast<float*>(std::calloc(std::max<size_t>(storedPixels() * channels(), 1),
          sizeof(float)))) // Black when opaque.
{
    if (!m_pixels)
        throw std::bad_alloc();
}

void Canvas::Free::operator()(float* pixels) const
{
    std::free(pixels);
}

size_t Canvas::storedPixels() const
{
    return static_cast<size_t>(m_width) * static_cast<size_t>(m_endRow - m_firstRow);
}

// Unchecked: y must be a stored row and x within the width. In an opaque band 100 wide starting at
// row 10, pixel(2, 11) begins at float (1 × 100 + 2) × 3 = 306.
float* Canvas::pixel(int x, int y)
{
    return &m_pixels.get()[(static_cast<size_t>(y - m_firstRow) * static_cast<size_t>(m_width) + static_cast<size_t>(x))
        * channels()];
}

void Canvas::composite(const Layer& layer, const CoverageMask* clip, float alpha)
{
    // A layer at x = -5 and 20 wide covers columns 0 to 14 here, read from its own column 5 on.
    int x0 = std::max(layer.x, 0), y0 = std::max(layer.y, m_firstRow);
    int x1 = std::min(layer.x + layer.width, m_width), y1 = std::min(layer.y + layer.height, m_endRow);
    const size_t channelCount = channels();
    for (int y = y0; y < y1; ++y) {
        // The clip is indexed in canvas coordinates, so it must reach each row and column drawn.
        const float* clipRow = clip ? clip->row(y) : nullptr;
        if (clip && !clipRow)
            continue;
        for (int x = x0; x < x1; ++x) {
            float weight = alpha * (clipRow ? clipRow[x] : 1.0f);
            if (weight <= 0)
                continue;
            const float* source = &layer.rgba[indexOf(x - layer.x, y - layer.y, layer.width)];
            float* target = pixel(x, y);
            // Source alpha 0.5 at weight 0.5 keeps 0.75 of the target. An opaque canvas uses the
            // source's alpha here too, though it stores none.
            float keep = 1 - source[3] * weight;
            for (size_t c = 0; c < channelCount; ++c)
                target[c] = source[c] * weight + target[c] * keep;
        }
    }
}

void Canvas::clear(const CoverageMask& mask, const CoverageMask* clip)
{
    for (int y = m_firstRow; y < m_endRow; ++y) {
        for (int x = 0; x < m_width; ++x) {
            // Both masks must span the canvas's width and reach its last stored row, as the loops
            // run over the canvas's own bounds.
            float weight = mask.at(x, y) * (clip ? clip->at(x, y) : 1.0f);
            float* target = pixel(x, y);
            for (int c = 0; c < 3; ++c)
                target[c] *= 1 - weight;
            if (!m_opaque)
                target[3] *= 1 - weight;
        }
    }
}

std::shared_ptr<kit::ui::Image> Canvas::toImage(double scale) const
{
    auto image = std::make_shared<kit::ui::Image>(m_width, m_height, scale);
    bandToBytes(image->rgba().data());
    return image;
}

void Canvas::bandToBytes(std::uint8_t* rgba) const
{
    // `rgba` is the whole picture's start, so bands with separate rows can fill one buffer.
    rgba += static_cast<size_t>(m_firstRow) * static_cast<size_t>(m_width) * 4;
    const size_t channelCount = channels(), pixels = storedPixels();
    for (size_t i = 0; i < pixels; ++i)
        bytesOf(m_pixels.get() + i * channelCount, m_opaque, rgba + i * 4);
}

std::shared_ptr<kit::ui::Image> Canvas::takeImage(double scale)
{
    const size_t channelCount = channels(), pixels = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    if (pixels == 0 || storedPixels() != pixels)
        return toImage(scale);
    // Pixel i's four bytes land on float i, which belongs to a pixel no later than i; each pixel's
    // floats are read before its own bytes are written.
    auto* bytes = reinterpret_cast<std::uint8_t*>(m_pixels.get());
    for (size_t i = 0; i < pixels; ++i) {
        float premultiplied[4];
        std::memcpy(premultiplied, m_pixels.get() + i * channelCount, channelCount * sizeof(float));
        bytesOf(premultiplied, m_opaque, bytes + i * 4);
    }
    // Ownership is let go first, since realloc may free the old block and m_pixels would free it
    // again.
    auto* block = reinterpret_cast<std::uint8_t*>(m_pixels.release());
    auto* shrunk = static_cast<std::uint8_t*>(std::realloc(block, pixels * 4));
    // When realloc fails the old block is still valid, so the image takes it at its larger size.
    auto image = std::make_shared<kit::ui::Image>(m_width, m_height, scale,
        kit::ui::ImagePixels::adopt(shrunk ? shrunk : block, pixels * 4));
    // With zero bounds, later drawing finds no pixel to touch.
    m_width = m_height = m_firstRow = m_endRow = 0;
    m_pixels.reset(static_cast<float*>(std::calloc(1, sizeof(float))));
    return image;
}

// The input has four floats a pixel even when `opaque`, unlike an opaque canvas's own storage.
void Canvas::toBytes(const float* premultiplied, size_t pixels, bool opaque, std::uint8_t* rgba)
{
    for (size_t i = 0; i < pixels * 4; i += 4)
        bytesOf(premultiplied + i, opaque, rgba + i);
}

Layer Canvas::solid(const CoverageMask& mask, const kit::ui::Color& color)
{
    Layer layer { 0, 0, mask.width(), mask.height(),
        std::vector<float>(static_cast<size_t>(mask.width()) * static_cast<size_t>(mask.height()) * 4) };
    auto premultiplied = premultipliedOf(color);
    for (int y = 0; y < mask.height(); ++y) {
        const float* coverage = mask.row(y);
        if (!coverage) // Uncovered rows stay transparent, as the layer starts.
            continue;
        for (int x = 0; x < mask.width(); ++x) {
            for (size_t c = 0; c < 4; ++c)
                layer.rgba[indexOf(x, y, mask.width()) + c] = premultiplied[c] * coverage[x];
        }
    }
    return layer;
}

void Canvas::compositeSolid(const CoverageMask& mask, const kit::ui::Color& color, const CoverageMask* clip,
    float alpha)
{
    auto premultiplied = premultipliedOf(color);
    const size_t channelCount = channels();
    int x1 = std::min(mask.width(), m_width), y1 = std::min(mask.height(), m_endRow);
    for (int y = m_firstRow; y < y1; ++y) {
        const float* clipRow = clip ? clip->row(y) : nullptr;
        if (clip && !clipRow)
            continue;
        const float* maskRow = mask.row(y);
        for (int x = 0; x < x1; ++x) {
            float weight = alpha * (clipRow ? clipRow[x] : 1.0f);
            if (weight <= 0)
                continue;
            // Zero coverage makes keep 1, so the target holds its value, as under a transparent
            // row of solid().
            float coverage = maskRow ? maskRow[x] : 0.0f;
            float* target = pixel(x, y);
            float keep = 1 - premultiplied[3] * coverage * weight;
            // Colour times coverage comes first, then weight, the order solid() and composite()
            // multiply in, so the rounding matches too.
            for (size_t c = 0; c < channelCount; ++c)
                target[c] = premultiplied[c] * coverage * weight + target[c] * keep;
        }
    }
}

} // namespace kit::media
