#pragma once

// JPEG through libjpeg-turbo. Decoding can reduce the picture by 1/2, 1/4 or 1/8 as it decodes,
// which costs a fraction of a full decode: a picture bound for a small box never exists at its
// full size. Encoding drops alpha as the platform does, compositing each pixel over black first.

#include "kit/foundation/Result.h"
#include "kit/media/DecodedFrame.h"
#include "kit/media/Image.h"
#include "kit/media/ImageBudget.h"

#include <optional>
#include <string>
#include <string_view>

namespace kit::media {

class JpegCodec {
public:
    // At the smallest reduction that still covers `atLeast` in both directions; without it, whole.
    static Result<DecodedFrame> decode(std::string_view data, const ImageBudget& budget,
        std::optional<PixelSize> atLeast = std::nullopt);
    // Quality from 0.0 (smallest) to 1.0 (best); empty when the image has no pixels.
    static std::string encode(const kit::ui::Image& image, double quality);
};

} // namespace kit::media
