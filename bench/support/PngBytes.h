#pragma once

// PNG bytes of pixels made in a benchmark, written with libpng's simplified interface: the width,
// height and format name what `pixels` holds, rows packed. Empty when libpng refuses them.

#include <png.h>

#include <cstring>
#include <string>
#include <vector>

namespace bench {

inline std::string pngBytes(int width, int height, png_uint_32 format, const std::vector<png_byte>& pixels)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
        return {};
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr))
        return {};
    bytes.resize(size);
    return bytes;
}

} // namespace bench
