/*
 * Works out the region a map shows after a pinch or a zoom, as pure arithmetic that touches no
 * view. pinched() turns two pairs of finger positions into a factor and two midpoints, limits the
 * factor with allowedFactor() and leaves the rest to zoomed(). zoomed() applies no limits itself,
 * so a caller that needs them must apply allowedFactor() first.
 */
#include "kit/ui/MapZoom.h"

#include "kit/ui/MapTileSource.h"

#include <algorithm>
#include <cmath>

namespace kit::ui {

namespace {

Point midpointOf(const std::array<Point, 2>& fingers)
{
    return { (fingers[0].x + fingers[1].x) / 2, (fingers[0].y + fingers[1].y) / 2 };
}

double spreadOf(const std::array<Point, 2>& fingers)
{
    return std::hypot(fingers[0].x - fingers[1].x, fingers[0].y - fingers[1].y);
}

} // namespace

double MapZoom::closestLongitudeSpan(double width)
{
    return kWorldLongitudes * width / (MapTileSource::kTileSize * std::ldexp(1.0, MapTileSource::kMaximumZoom));
}

double MapZoom::allowedFactor(MapSpan span, double width, double factor)
{
    // The negated test also refuses NaN. Fingers that meet give a factor of 0, which becomes 1
    // here.
    if (span.longitudeDelta <= 0 || span.latitudeDelta <= 0 || width <= 0 || !(factor > 0))
        return 1;
    double closest = std::max(1.0, span.longitudeDelta / closestLongitudeSpan(width));
    // The dimension nearer the whole world decides: a span of 90 by 90 degrees gives max(0.25,
    // 0.5), so zooming out stops at 0.5. With 1 between both limits, std::clamp gets them in
    // order.
    double farthest =
        std::min(1.0, std::max(span.longitudeDelta / kWorldLongitudes, span.latitudeDelta / kWorldLatitudes));
    return std::clamp(factor, farthest, closest);
}

MapRegion MapZoom::zoomed(const MapRegion& region, Size size, double factor, Point from, Point to)
{
    if (size.width <= 0 || size.height <= 0 || !(factor > 0))
        return region;
    MapRect before = MapRect::fromRegion(region);
    MapCoordinate held { before.north() - from.y / size.height * before.height,
        before.west + from.x / size.width * before.width };
    MapSpan span { region.span.latitudeDelta / factor, region.span.longitudeDelta / factor };
    // Puts the held longitude back under `to`: held at -10 with a new span of 20 and `to` a
    // quarter across, west is -15.
    double west = held.longitude - to.x / size.width * span.longitudeDelta;
    double north = held.latitude + to.y / size.height * span.latitudeDelta;
    return { { north - span.latitudeDelta / 2, west + span.longitudeDelta / 2 }, span };
}

MapRegion MapZoom::pinched(const MapRegion& region, Size size, const std::array<Point, 2>& before,
    const std::array<Point, 2>& now, bool scrolls, bool zooms)
{
    double spreadBefore = spreadOf(before);
    double factor = zooms && spreadBefore > 0 ? spreadOf(now) / spreadBefore : 1;
    factor = allowedFactor(region.span, size.width, factor);
    Point from = midpointOf(before), to = midpointOf(now);
    if (!scrolls)
        from = to = { size.width / 2, size.height / 2 };
    return zoomed(region, size, factor, from, to);
}

} // namespace kit::ui
