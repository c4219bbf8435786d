#include "kit/media/ImageBudget.h"

#include <string>

namespace kit::media {

Status ImageBudget::admit(std::uint64_t width, std::uint64_t height, std::uint64_t frameCount) const
{
    auto size = std::to_string(width) + "x" + std::to_string(height);
    if (width == 0 || height == 0)
        return makeError("image: empty canvas " + size);
    // Both sides fit in 32 bits in every format we read, so the products below cannot overflow.
    if (width > UINT32_MAX || height > UINT32_MAX || width * height > canvasPixels)
        return makeError("image: canvas " + size + " is over the budget");
    if (frameCount > frames)
        return makeError("image: " + std::to_string(frameCount) + " frames are over the budget");
    if (width * height * 4 * frameCount > decodedBytes)
        return makeError("image: " + std::to_string(frameCount) + " frames of " + size + " are over the budget");
    return ok();
}

} // namespace kit::media
