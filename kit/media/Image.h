#pragma once

// An image over an RGBA raster (8 bits a channel, premultiplied alpha not used), with a scale:
// its size in points is its pixel size divided by the scale.

#include "kit/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kit::ui {

class Image {
public:
    Image(int pixelWidth, int pixelHeight, double scale = 1)
        : m_pixelWidth(pixelWidth)
        , m_pixelHeight(pixelHeight)
        , m_scale(scale > 0 ? scale : 1)
        , m_rgba(static_cast<size_t>(pixelWidth) * static_cast<size_t>(pixelHeight) * 4, 0)
    {
    }
    virtual ~Image() = default;

    Size size() const { return { m_pixelWidth / m_scale, m_pixelHeight / m_scale }; }
    double scale() const { return m_scale; }
    int pixelWidth() const { return m_pixelWidth; }
    int pixelHeight() const { return m_pixelHeight; }
    const std::vector<std::uint8_t>& rgba() const { return m_rgba; }
    std::vector<std::uint8_t>& rgba() { return m_rgba; }

private:
    int m_pixelWidth;
    int m_pixelHeight;
    double m_scale;
    std::vector<std::uint8_t> m_rgba;
};

} // namespace kit::ui
