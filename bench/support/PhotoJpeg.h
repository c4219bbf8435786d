#pragma once

// A photo-like 640 x 960 picture as a JPEG of quality 0.8: smooth gradients with fine texture, so
// the file is not trivially small. The benchmarks that decode pictures all decode these bytes.

#include "kit/media/Image.h"
#include "kit/media/ImageEncoder.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace bench {

inline const std::string& photoJpeg()
{
    static const std::string jpeg = [] {
        kit::ui::Image image(640, 960, 1);
        auto& rgba = image.rgba();
        for (int y = 0; y < 960; ++y) {
            for (int x = 0; x < 640; ++x) {
                auto* p = &rgba[static_cast<size_t>(y * 640 + x) * 4];
                p[0] = static_cast<std::uint8_t>(128 + 100 * std::sin(x / 40.0) + (x * y) % 17);
                p[1] = static_cast<std::uint8_t>(y * 255 / 960);
                p[2] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
                p[3] = 255;
            }
        }
        return kit::media::ImageEncoder::jpegRepresentation(image, 0.8);
    }();
    return jpeg;
}

} // namespace bench
