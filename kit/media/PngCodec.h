#pragma once

// PNG through libpng: any PNG reads as 8-bit RGBA (its simplified interface), and images and drawn
// pictures write as 8-bit RGBA, every pixel kept, a row at a time in one compression pass. For a
// small box a large picture decodes reduced by a whole factor through libpng's rows, so that it
// never exists whole.

#include "kit/foundation/Result.h"
#include "kit/media/Bitmap.h"
#include "kit/media/DecodedFrame.h"
#include "kit/media/Image.h"
#include "kit/media/ImageBudget.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kit::media {

class PngCodec {
public:
    // At the largest whole reduction that still covers `atLeast` in both directions; without it,
    // or for an interlaced file, whole.
    static Result<DecodedFrame> decode(std::string_view data, const ImageBudget& budget,
        std::optional<PixelSize> atLeast = std::nullopt);
    // The size its header declares, checked against `budget`, without decoding a pixel.
    static Result<PixelSize> pixelSize(std::string_view data, const ImageBudget& budget);
    // Empty when the image has no pixels.
    static std::string encode(const kit::ui::Image& image);
    // A drawn picture as straight RGBA, a row at a time, without a whole straight copy of it.
    static std::string encode(const kit::ui::Bitmap& bitmap);
    // Straight RGBA rows asked for top to bottom, each `width` × 4 bytes, for a picture that is
    // never whole in memory. Empty for no pixels.
    static std::string encodeRows(int width, int height, const std::function<void(int, std::uint8_t*)>& fillRow);
};

} // namespace kit::media
