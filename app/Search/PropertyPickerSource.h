#pragma once

// The value lists of the property picker, by property tag: the code dictionaries of the shared
// state for coded properties and places, generated numbers for heights, weights, ages and years.

#include "kit/foundation/ValueFwd.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zelmora {

struct PropertyPickerSource {
    using Codes = std::map<std::string, std::string>; // Value code -> display text.

    static constexpr int kTagAgeRange = 127;
    static constexpr int kTagHeightRange = 129;
    static constexpr int kLowestAge = 18;
    static constexpr int kHighestAge = 99;
    static constexpr int kLowestHeight = 130;
    static constexpr int kHighestHeight = 260;

    Codes first;
    std::optional<Codes> second; // Two columns when present.

    // `secondValue` is the base year of the year list (tag 160); `userDictionary` the code
    // dictionaries (property code -> value code -> text), or none.
    static PropertyPickerSource forTag(int tag, const std::optional<std::string>& secondValue,
        const std::optional<kit::Value>& userDictionary, int currentYear);

    // One property's codes of the code dictionaries (property code -> value code -> text); empty
    // when there are none.
    static Codes codeDictionary(const std::optional<kit::Value>& userDictionary, const std::string& property);
    // The display name of a property, as picker titles show it; empty when the dictionary lacks it.
    static std::string propertyName(int tag);
    static bool isPlaceTag(int tag);
    static bool isRangeTag(int tag);
    // The codes from `from` to `to` as decimal texts; none when `from` is past `to`.
    static std::vector<std::string> numbers(int from, int to);
    // The cities of a province: the city codes whose first two characters are the province code.
    static std::vector<std::string> citiesOf(const Codes& cities, const std::string& province);
};

} // namespace zelmora
