/*
 * Measures the distance between two fixes and reads coordinates from text. Both work in degrees at
 * the surface; the distance converts to radians inside.
 */
#include "kit/services/Location.h"

#include "kit/foundation/Text.h"

#include <cmath>
#include <numbers>
#include <string>

namespace kit::services {

namespace {

constexpr double EARTH_RADIUS_METRES = 6371008.8;

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::optional<double> number(std::string_view text)
{
    return kit::text::finiteNumber(trimmed(text));
}

} // namespace

double Location::distanceFrom(const Location& other) const
{
    double lat1 = radians(coordinate.latitude), lat2 = radians(other.coordinate.latitude);
    // The longitude difference needs no wrapping at the date line: 179.5 to -179.5 gives -359, and
    // the squared sine of its half equals that for 1 degree.
    double dLat = lat2 - lat1, dLng = radians(other.coordinate.longitude - coordinate.longitude);
    double h = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(lat1) * std::cos(lat2) * std::sin(dLng / 2) * std::sin(dLng / 2);
    // Rounding can lift the root just above 1 for opposite points, where asin would give NaN.
    return 2 * EARTH_RADIUS_METRES * std::asin(std::min(1.0, std::sqrt(h)));
}

std::optional<Coordinate> parseCoordinate(std::string_view text)
{
    auto comma = text.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    auto latitude = number(text.substr(0, comma));
    auto longitude = number(text.substr(comma + 1));
    // The limits themselves are accepted, so "90,-180" parses while "90.1,0" does not.
    if (!latitude || !longitude || std::abs(*latitude) > 90 || std::abs(*longitude) > 180)
        return std::nullopt;
    return Coordinate { *latitude, *longitude };
}

} // namespace kit::services
