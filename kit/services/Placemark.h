#pragma once

// A place a geocoder names for a coordinate, in the device's language.

#include "kit/foundation/Value.h"
#include "kit/services/Location.h"

#include <string>

namespace kit::services {

struct Placemark {
    Coordinate coordinate;
    std::string name;
    std::string locality;           // The city.
    std::string subLocality;        // The district.
    std::string administrativeArea; // The state or province.
    std::string country;
    std::string isoCountryCode;
    // The platform's address dictionary: "City", "SubLocality", "State", "Country", "CountryCode",
    // and "FormattedAddressLines" (one line of the whole address).
    Value addressDictionary;
};

} // namespace kit::services
