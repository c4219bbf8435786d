/*
 * Builds a table of places from JSON and answers lookups by coordinate and by address text. The
 * process-wide table is loaded on the first call of shared() and only read afterwards. Both
 * lookups scan the entries in list order and end in placemark(), which picks the language and
 * assembles the address. A load failure becomes an empty table, on which both lookups return
 * nullopt.
 */
#include "kit/services/PlaceTable.h"

#include "kit/foundation/Bundle.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Value.h"

#include <algorithm>

namespace kit::services {

namespace {

// A missing key and a value that is not text both give an empty string, so a place may lack a
// district and still be used; placemark() leaves empty names out of the address line.
std::string placeText(const Value& dictionary, std::string_view key)
{
    const auto* value = findValue(dictionary, key);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

PlaceTable loadBundleTable()
{
    auto path = Bundle::main().pathForResource("GeocoderPlaces", "json");
    // A path that was not found is turned into an error result, so that a missing file and an
    // unreadable one meet in the same branch below.
    auto bytes = path ? FileManager::readFile(*path) : Result<std::string>(makeError("missing"));
    auto list = bytes.isError() ? std::nullopt : parseJson(bytes.value());
    if (!list || !list->is_array()) {
        kit::log::warning("geocoder: no readable place table GeocoderPlaces.json; every lookup finds nothing");
        return PlaceTable::fromJson(Value::array());
    }
    return PlaceTable::fromJson(*list);
}

} // namespace

const PlaceTable& PlaceTable::shared()
{
    static const PlaceTable table = loadBundleTable();
    return table;
}

PlaceTable PlaceTable::fromJson(const Value& list)
{
    PlaceTable table;
    if (!list.is_array())
        return table;
    for (const auto& entry : list) {
        auto latitude = findValue(entry, "latitude"), longitude = findValue(entry, "longitude");
        auto english = findValue(entry, "en"), chinese = findValue(entry, "zh");
        // "en" and "zh" only have to be present; single names missing inside them become empty
        // text. A bad entry is skipped without losing the others.
        if (!latitude || !longitude || !latitude->is_number() || !longitude->is_number() || !english || !chinese)
            continue;
        auto names = [](const Value& v) {
            return Names { placeText(v, "country"), placeText(v, "state"), placeText(v, "locality"),
                placeText(v, "subLocality") };
        };
        table.m_places.push_back({ { latitude->get<double>(), longitude->get<double>() },
            placeText(entry, "countryCode"), names(*english), names(*chinese) });
    }
    return table;
}

std::optional<Placemark> PlaceTable::placemarkFor(Coordinate coordinate, std::string_view language) const
{
    const Place* nearest = nullptr;
    // Starting at the limit makes it inclusive: a place exactly 100,000 metres away still matches.
    // Because of the <= below, the later of two equally near entries wins.
    double nearestDistance = MAX_DISTANCE;
    Location here { coordinate };
    for (const auto& place : m_places) {
        double distance = here.distanceFrom(Location { place.coordinate });
        if (distance <= nearestDistance) {
            nearest = &place;
            nearestDistance = distance;
        }
    }
    if (!nearest)
        return std::nullopt;
    // The placemark carries the coordinate asked for, whereas an address lookup gives the place's
    // own.
    return placemark(*nearest, coordinate, language);
}

std::optional<Placemark> PlaceTable::placemarkForAddress(std::string_view address, std::string_view language) const
{
    // An empty name would be found in every address, so it must be ruled out first. The match is
    // case-sensitive.
    auto mentions = [address](const std::string& name) { return !name.empty() && address.find(name) != address.npos; };
    // The field is the outer loop so that a city named anywhere in the table beats a state named
    // by an earlier entry.
    for (auto pick : { &Names::locality, &Names::state }) {
        for (const auto& place : m_places) {
            if (mentions(place.english.*pick) || mentions(place.chinese.*pick))
                return placemark(place, place.coordinate, language);
        }
    }
    return std::nullopt;
}

Placemark PlaceTable::placemark(const Place& place, Coordinate coordinate, std::string_view language)
{
    const bool chinese = language.starts_with("zh");
    const auto& names = chinese ? place.chinese : place.english;
    // One line as the platform formats an address: largest unit first in Chinese, last in English,
    // a city that is its own state named once.
    std::vector<std::string> parts { names.country, names.state, names.locality, names.subLocality };
    // Empty parts must go first, because unique() removes only neighbours that are equal. "China",
    // "Beijing", "Beijing", "Haidian" becomes three parts and reads "Haidian, Beijing, China" in
    // English.
    std::erase_if(parts, [](const std::string& part) { return part.empty(); });
    parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
    std::string line;
    if (chinese) {
        for (const auto& part : parts)
            line += part;
    } else {
        for (auto part = parts.rbegin(); part != parts.rend(); ++part)
            line += (line.empty() ? "" : ", ") + *part;
    }
    Value address = Value::object();
    address["City"] = names.locality;
    address["SubLocality"] = names.subLocality;
    address["State"] = names.state;
    address["Country"] = names.country;
    address["CountryCode"] = place.countryCode;
    address["FormattedAddressLines"] = Value::array({ Value(line) });
    return Placemark { coordinate, names.subLocality, names.locality, names.subLocality, names.state, names.country,
        place.countryCode, std::move(address) };
}

} // namespace kit::services
