#pragma once

// PNG through libpng's simplified interface: any PNG reads as 8-bit RGBA, and images write as
// 8-bit RGBA, every pixel kept.

#include "kit/foundation/Result.h"
#include "kit/media/DecodedFrame.h"
#include "kit/media/Image.h"
#include "kit/media/ImageBudget.h"

#include <string>
#include <string_view>

namespace kit::media {

class PngCodec {
public:
    static Result<DecodedFrame> decode(std::string_view data, const ImageBudget& budget);
    // Empty when the image has no pixels.
    static std::string encode(const kit::ui::Image& image);
};

} // namespace kit::media
