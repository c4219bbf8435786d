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
    // The same mask covered only in rows [firstRow, endRow), each of them as fill() gives it: a
    // picture drawn in bands needs no rows outside the band it is drawing.
    static CoverageMask fillRows(const std::vector<kit::ui::Polyline>& polygons, kit::ui::FillRule rule, int width,
        int height, int firstRow, int endRow);
};

} // namespace kit::media
