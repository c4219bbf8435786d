#pragma once

// Places as the client writes them ({"lng":116.4,"lat":39.9}) and the distance between two, for the
// handlers that search around a member.

#include <optional>
#include <string>
#include <utility>

namespace devservice {

using LngLat = std::pair<double, double>; // Longitude, latitude, in degrees.

// Where the demo members meet a member who never sent a location, and where ./run.sh puts the
// client unless it is told otherwise.
inline constexpr LngLat kDemoPlace { 121.4737, 31.2304 };

// The place of a "loc"-style JSON text, or nothing when it is not one.
std::optional<LngLat> parsedLoc(const std::string& text);
// The great-circle distance.
double kilometresBetween(LngLat a, LngLat b);

} // namespace devservice
