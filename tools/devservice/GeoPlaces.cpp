/*
 * Turns the client's location text into a pair of degrees and measures the distance between two
 * such pairs. The pair holds longitude first, so latitude is read from second throughout.
 */
#include "tools/devservice/GeoPlaces.h"

#include "kit/foundation/Value.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace devservice {

namespace {

constexpr double EARTH_RADIUS_KM = 6371;

} // namespace

std::optional<LngLat> parsedLoc(const std::string& text)
{
    auto parsed = kit::parseJson(text);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    const kit::Value* lng = kit::findValue(*parsed, "lng");
    const kit::Value* lat = kit::findValue(*parsed, "lat");
    // Numbers written as JSON strings are refused, not converted.
    if (!lng || !lat || !lng->is_number() || !lat->is_number())
        return std::nullopt;
    return LngLat(lng->get<double>(), lat->get<double>());
}

// The haversine formula: one degree of latitude on the same meridian gives about 111.2 km.
double kilometresBetween(LngLat a, LngLat b)
{
    auto radians = [](double degrees) { return degrees * std::numbers::pi / 180; };
    double dLat = radians(b.second - a.second);
    double dLng = radians(b.first - a.first);
    double h = std::pow(std::sin(dLat / 2), 2)
        + std::cos(radians(a.second)) * std::cos(radians(b.second)) * std::pow(std::sin(dLng / 2), 2);
    // Rounding can lift h just above 1 for opposite points, where asin would return NaN; min
    // prevents that.
    return 2 * EARTH_RADIUS_KM * std::asin(std::min(1.0, std::sqrt(h)));
}

} // namespace devservice
