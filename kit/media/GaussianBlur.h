#pragma once

// A separable Gaussian blur of premultiplied pixels, with transparent surroundings (a blurred
// edge fades out, as the platform's filter does on an image that is not clamped). The kernel
// reaches 3 sigma each side.

#include <vector>

namespace kit::media {

class GaussianBlur {
public:
    // How far the blur spreads beyond the pixels it starts from, in pixels: ceil(3 × sigma).
    static int spread(double sigma);
    // Blurs `pixels` (width × height × channels floats) in place; sigma 0 or less changes nothing.
    static void apply(std::vector<float>& pixels, int width, int height, int channels, double sigma);
};

} // namespace kit::media
