#pragma once

// What decoding one image may cost. Image bytes come from the network, and a few bytes of header
// can declare a canvas of gigabytes or thousands of frames; every decoder reads the header first
// and checks it here before it allocates a single pixel.

#include "kit/foundation/Result.h"

#include <cstdint>

namespace kit::media {

struct ImageBudget {
    // A photo from a phone camera fits with room to spare.
    std::uint64_t canvasPixels = 24'000'000;
    std::uint64_t frames = 1000;
    // Every frame together, at 4 bytes a pixel.
    std::uint64_t decodedBytes = 256u << 20;
    // The encoded file as it comes from the network; a camera photo fits with room to spare.
    std::uint64_t fileBytes = 16u << 20;

    // An error unless a canvas of this size may be decoded `frames` times.
    Status admit(std::uint64_t width, std::uint64_t height, std::uint64_t frameCount = 1) const;
};

} // namespace kit::media
