#pragma once

// The small table of places the reverse geocoder answers from: the bundle resource
// "GeocoderPlaces.json", a list of districts with a coordinate and their names in English ("en")
// and Chinese ("zh"). A coordinate belongs to the nearest district within MAX_DISTANCE metres; an
// address names the first district whose city, or failing that whose state, it mentions in
// either language.

#include "kit/services/Placemark.h"

#include <optional>
#include <string_view>
#include <vector>

namespace kit::services {

class PlaceTable {
public:
    static constexpr double MAX_DISTANCE = 100'000;

    // The bundle's table, read once; a missing or broken file gives an empty table and a warning.
    static const PlaceTable& shared();
    // Entries that lack a coordinate or names are skipped.
    static PlaceTable fromJson(const Value& list);

    // `language` "zh..." takes the Chinese names; any other takes the English ones.
    std::optional<Placemark> placemarkFor(Coordinate coordinate, std::string_view language) const;
    std::optional<Placemark> placemarkForAddress(std::string_view address, std::string_view language) const;
    std::size_t size() const { return m_places.size(); }

private:
    struct Names {
        std::string country, state, locality, subLocality;
    };
    struct Place {
        Coordinate coordinate;
        std::string countryCode;
        Names english, chinese;
    };

    static Placemark placemark(const Place& place, Coordinate coordinate, std::string_view language);

    std::vector<Place> m_places;
};

} // namespace kit::services
