/*
 * Tests and builds map rectangles by plain arithmetic on degrees.
 */
#include "kit/ui/MapGeometry.h"

namespace kit::ui {

bool MapRect::intersects(const MapRect& other) const
{
    return west < other.east() && other.west < east() && south < other.north() && other.south < north();
}

bool MapRect::contains(MapCoordinate coordinate) const
{
    // Unlike in intersects(), the edges count as inside.
    return coordinate.longitude >= west && coordinate.longitude <= east() && coordinate.latitude >= south
        && coordinate.latitude <= north();
}

MapRect MapRect::fromRegion(const MapRegion& region)
{
    // Longitude 10 with a span of 4 gives west 8 and width 4, so east() is 12.
    return { region.center.longitude - region.span.longitudeDelta / 2,
        region.center.latitude - region.span.latitudeDelta / 2, region.span.longitudeDelta, region.span.latitudeDelta };
}

} // namespace kit::ui
