#pragma once

// PNG through libpng's simplified interface: any PNG reads as 8-bit RGBA, and images write as
// 8-bit RGBA, every pixel kept. For a small box a large picture decodes reduced by a whole factor
// through libpng's rows, so that it never exists whole.

#include "kit/foundation/Result.h"
#include "kit/media/DecodedFrame.h"
#include "kit/media/Image.h"
#include "kit/media/ImageBudget.h"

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
    // Empty when the image has no pixels.
    static std::string encode(const kit::ui::Image& image);
};

} // namespace kit::media
