#include "kit/media/ImageEncoder.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace kit::media {

namespace {

void appendTo(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// stb counts quality from 1 to 100.
int stbQuality(double quality)
{
    if (!std::isfinite(quality))
        return 1;
    return std::clamp(static_cast<int>(std::lround(quality * 100)), 1, 100);
}

std::vector<std::uint8_t> overBlack(const kit::ui::Image& image)
{
    const auto& rgba = image.rgba();
    std::vector<std::uint8_t> rgb(rgba.size() / 4 * 3);
    for (size_t pixel = 0; pixel < rgba.size() / 4; ++pixel) {
        unsigned alpha = rgba[pixel * 4 + 3];
        for (size_t channel = 0; channel < 3; ++channel)
            rgb[pixel * 3 + channel] = static_cast<std::uint8_t>((rgba[pixel * 4 + channel] * alpha + 127) / 255);
    }
    return rgb;
}

} // namespace

std::string ImageEncoder::jpegRepresentation(const kit::ui::Image& image, double quality)
{
    std::string bytes;
    if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0)
        return bytes;
    auto rgb = overBlack(image);
    if (!stbi_write_jpg_to_func(appendTo, &bytes, image.pixelWidth(), image.pixelHeight(), 3, rgb.data(),
            stbQuality(quality)))
        bytes.clear();
    return bytes;
}

std::string ImageEncoder::pngRepresentation(const kit::ui::Image& image)
{
    std::string bytes;
    if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0)
        return bytes;
    if (!stbi_write_png_to_func(appendTo, &bytes, image.pixelWidth(), image.pixelHeight(), 4, image.rgba().data(),
            image.pixelWidth() * 4))
        bytes.clear();
    return bytes;
}

} // namespace kit::media
