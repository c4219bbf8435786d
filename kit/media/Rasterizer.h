#pragma once

// Scanline rasterisation of polygons into a coverage mask: each pixel row is sampled on 16
// sub-scanlines, and along each one the covered length of every pixel is exact, so edges are
// antialiased in both directions.

#include "kit/media/CoverageMask.h"
#include "kit/media/Path.h"

#include <vector>

namespace kit::media {

class Rasterizer {
public:
    static constexpr int SUBSCANLINES = 16;

    // Every polyline is closed for filling, whatever its `closed` flag says.
    static CoverageMask fill(const std::vector<kit::ui::Polyline>& polygons, kit::ui::FillRule rule, int width, int height);
};

} // namespace kit::media
