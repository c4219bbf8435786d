#pragma once

// Scanline rasterisation of polygons into a coverage mask: each pixel row is sampled on 16
// sub-scanlines, and along each one the covered length of every pixel is exact, so edges are
// antialiased in both directions.

#include "kit/media/Path.h"

#include <cstddef>
#include <vector>

namespace kit::media {

// Coverage from 0 to 1 per pixel, row by row.
struct CoverageMask {
    int width = 0;
    int height = 0;
    std::vector<float> coverage;

    float at(int x, int y) const { return coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

class Rasterizer {
public:
    static constexpr int SUBSCANLINES = 16;

    // Every polyline is closed for filling, whatever its `closed` flag says.
    static CoverageMask fill(const std::vector<kit::ui::Polyline>& polygons, kit::ui::FillRule rule, int width, int height);
};

} // namespace kit::media
