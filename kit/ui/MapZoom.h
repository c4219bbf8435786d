#pragma once

// How a map view's region follows the fingers: the place under two fingers' midpoint stays under
// it while the span shrinks as they spread (a pinch), and a double tap shows the place tapped at
// twice the size, where it was. Both keep the span's proportions and stay within what the map can
// show: from the whole world down to its closest tiles at their own size. Points are the map
// view's; the mapping is MapView's (linear, north at the top, the span filling the bounds).

#include "kit/graphics/Geometry.h"
#include "kit/ui/MapGeometry.h"

#include <array>

namespace kit::ui {

class MapZoom {
public:
    static constexpr double kDoubleTapFactor = 2;
    static constexpr double kWorldLongitudes = 360;
    static constexpr double kWorldLatitudes = 180;

    // The narrowest longitude span a view `width` points wide shows: the closest tiles at their
    // own size.
    static double closestLongitudeSpan(double width);
    // `factor` (above 1: closer) cut down to what keeps `span` between the world and the closest
    // span; a span already beyond a limit is not pushed further.
    static double allowedFactor(MapSpan span, double width, double factor);
    // The region shown `factor` times closer with the place under `from` now under `to`.
    static MapRegion zoomed(const MapRegion& region, Size size, double factor, Point from, Point to);
    // Two fingers moved from `before` to `now`: their midpoint carries the map (when it scrolls)
    // and their spread scales it (when it zooms, about the midpoint, or the view's centre when it
    // does not scroll).
    static MapRegion pinched(const MapRegion& region, Size size, const std::array<Point, 2>& before,
        const std::array<Point, 2>& now, bool scrolls, bool zooms);
};

} // namespace kit::ui
