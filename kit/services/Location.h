#pragma once

// A position fix as the platform's location service reports it.

#include <optional>
#include <string_view>

namespace kit::services {

struct Coordinate {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const Coordinate&) const = default;
};

struct Location {
    Coordinate coordinate;
    double horizontalAccuracy = 65; // Metres; negative means the fix is not usable.
    double altitude = 0;
    double timestamp = 0;           // Seconds since 1970.
    bool operator==(const Location&) const = default;

    // Great-circle distance in metres (haversine on a sphere of the Earth's mean radius).
    double distanceFrom(const Location& other) const;
};

// "LAT,LNG" in degrees (blanks around the numbers allowed); nothing for malformed or
// out-of-range text (latitude beyond ±90, longitude beyond ±180).
std::optional<Coordinate> parseCoordinate(std::string_view text);

} // namespace kit::services
