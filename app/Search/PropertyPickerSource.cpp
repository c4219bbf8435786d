/*
 * Builds the codes and display texts offered for a numbered property. forTag picks the source:
 * place tags read two entries of the user dictionary, a few fixed tags get generated number
 * ranges, and the rest look up their own number in the dictionary. Only places and the two range
 * tags fill the second list. Each call builds its lists afresh from its arguments and the shared
 * data.
 */
#include "Search/PropertyPickerSource.h"

#include "Common/ShareData.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"

namespace zelmora {

namespace {

constexpr int kTagHeight = 112;
constexpr int kTagWeight = 113;
constexpr int kTagYear = 160;
constexpr int kLowestWeight = 20;
constexpr int kHighestWeight = 120;
constexpr int kYearsAfterBase = 10;

// Each value shown as the number followed by its unit.
PropertyPickerSource::Codes generated(int from, int to, const std::string& unit)
{
    PropertyPickerSource::Codes codes;
    // Both ends are included: 20 to 120 with " Kg" gives 101 entries, from "20 Kg" to "120 Kg". A
    // start above the end gives none.
    for (int value = from; value <= to; ++value)
        codes.emplace(std::to_string(value), std::to_string(value) + unit);
    return codes;
}

} // namespace

// A missing dictionary, a missing property and a value that is not an object all give an empty
// result. An entry whose text cannot be read keeps its code with an empty text.
PropertyPickerSource::Codes PropertyPickerSource::codeDictionary(const std::optional<kit::Value>& userDictionary,
    const std::string& property)
{
    Codes codes;
    const kit::Value* values = userDictionary ? kit::findValue(*userDictionary, property) : nullptr;
    if (!values || !values->is_object())
        return codes;
    for (const auto& [value, text] : values->items())
        codes.emplace(value, kit::stringValue(text).value_or(""));
    return codes;
}

// Returns an empty string when the dictionary, the tag or a readable name is missing, so callers
// cannot tell these apart.
std::string PropertyPickerSource::propertyName(int tag)
{
    const auto& names = ShareData::sharedInstance().propertyDictionary();
    const kit::Value* name = names ? kit::findValue(*names, std::to_string(tag)) : nullptr;
    return name ? kit::stringValue(*name).value_or("") : "";
}

bool PropertyPickerSource::isPlaceTag(int tag) { return ShareData::isLocationType(std::to_string(tag)); }

bool PropertyPickerSource::isRangeTag(int tag) { return ShareData::isRangeType(std::to_string(tag)); }

PropertyPickerSource PropertyPickerSource::forTag(int tag, const std::optional<std::string>& secondValue,
    const std::optional<kit::Value>& userDictionary, int currentYear)
{
    // Tested before the switch, so a place tag never reaches the cases below.
    if (isPlaceTag(tag))
        return { codeDictionary(userDictionary, "100"), codeDictionary(userDictionary, "101") };
    const std::string cm = kit::localized("cm_desc");
    switch (tag) {
    case kTagHeight:
        return { generated(kLowestHeight, kHighestHeight, cm), std::nullopt };
    case kTagWeight:
        return { generated(kLowestWeight, kHighestWeight, " Kg"), std::nullopt };
    case kTagAgeRange: {
        auto ages = generated(kLowestAge, kHighestAge, kit::localized("age_desc"));
        return { ages, ages };
    }
    case kTagHeightRange: {
        auto heights = generated(kLowestHeight, kHighestHeight, cm);
        return { heights, heights };
    }
    case kTagYear: {
        // The first year offered is ten after the base: "2000" with a current year of 2024 gives
        // 2010 to 2024. A base less than ten years back gives an empty list.
        int base = kit::intValueOfText(secondValue.value_or(""));
        return { generated(base + kYearsAfterBase, currentYear, kit::localized("year")), std::nullopt };
    }
    default:
        return { codeDictionary(userDictionary, std::to_string(tag)), std::nullopt };
    }
}

// The vector keeps numeric order, whereas sorting the same codes as text would put "100" before
// "99".
std::vector<std::string> PropertyPickerSource::numbers(int from, int to)
{
    std::vector<std::string> codes;
    for (int value = from; value <= to; ++value)
        codes.push_back(std::to_string(value));
    return codes;
}

std::vector<std::string> PropertyPickerSource::citiesOf(const Codes& cities, const std::string& province)
{
    std::vector<std::string> codes;
    for (const auto& [code, text] : cities) {
        // The province must be exactly two characters: "44" matches "4401", but "4" or "440"
        // matches nothing. The size test keeps a one-character code from matching an equal
        // province.
        if (code.size() >= 2 && code.compare(0, 2, province) == 0)
            codes.push_back(code);
    }
    return codes;
}

} // namespace zelmora
