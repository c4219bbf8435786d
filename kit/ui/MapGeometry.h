#pragma once

// Places and areas of a map view, all in degrees: a coordinate, a span, a region (a centre with a
// span) and a rectangle (south-west corner with a width in longitude and a height in latitude).

namespace kit::ui {

struct MapCoordinate {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const MapCoordinate&) const = default;
};

struct MapSpan {
    double latitudeDelta = 0;
    double longitudeDelta = 0;
    bool operator==(const MapSpan&) const = default;
};

struct MapRegion {
    MapCoordinate center;
    MapSpan span;
    bool operator==(const MapRegion&) const = default;
};

struct MapRect {
    double west = 0;
    double south = 0;
    double width = 0;  // Degrees of longitude.
    double height = 0; // Degrees of latitude.
    bool operator==(const MapRect&) const = default;

    double east() const { return west + width; }
    double north() const { return south + height; }
    // Rectangles that only share an edge do not intersect.
    bool intersects(const MapRect& other) const;
    bool contains(MapCoordinate coordinate) const;
    static MapRect fromRegion(const MapRegion& region);
};

} // namespace kit::ui
