#pragma once

// The outline of a stroked path as polygons to fill with the non-zero rule: a quadrilateral per
// segment and a miter join per corner (a bevel past the miter limit, as the platform's default
// limit of 10), with butt caps. Every polygon is wound the same way, so overlaps add up instead of
// cancelling.

#include "kit/media/Path.h"

#include <vector>

namespace kit::media {

class Stroker {
public:
    static constexpr double DEFAULT_MITER_LIMIT = 10;

    static std::vector<kit::ui::Polyline> outline(const std::vector<kit::ui::Polyline>& lines, double lineWidth,
        double miterLimit = DEFAULT_MITER_LIMIT);
};

} // namespace kit::media
