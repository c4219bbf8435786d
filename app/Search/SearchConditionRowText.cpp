/*
 * Turns codes and numbers into display texts through the ShareData dictionaries, falling back to
 * one shared wording when a row sets no restriction.
 */
#include "Search/SearchConditionRowText.h"

#include "Common/ShareData.h"
#include "Extends/NSDictionary+Additions.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"

namespace zelmora {

namespace {

std::string unlimited() { return kit::localized("unlimited_desc"); }

// An end of 0 is open and gets no unit: with the unit "cm", 160 and 0 read "160cm - " followed by
// the unlimited text.
std::string rangeEnd(int value, const std::string& unit)
{
    return value == 0 ? unlimited() : kit::format("%d%@", value, unit);
}

std::string describe(std::string_view value, std::string_view property)
{
    return ShareData::sharedInstance().getUserinfoDesFor(kit::Value(std::string(value)), property);
}

} // namespace

// Empty when the dictionary is not there or does not name the code.
std::string SearchConditionRowText::propertyName(std::string_view code)
{
    const auto& names = ShareData::sharedInstance().propertyDictionary();
    return names ? getStringValueForKey(*names, code, "") : std::string();
}

// The province decides alone: without its text the city is not looked up, and a city without a
// text leaves just the province.
std::string SearchConditionRowText::placeText(std::string_view province, std::string_view city)
{
    auto provinceText = describe(province, "100");
    if (provinceText.empty())
        return unlimited();
    return provinceText + describe(city, "101");
}

std::string SearchConditionRowText::rangeText(int low, int high, std::string_view unitKey)
{
    if (low == 0 && high == 0)
        return unlimited();
    auto unit = kit::localized(std::string(unitKey));
    return kit::format("%@ - %@", rangeEnd(low, unit), rangeEnd(high, unit));
}

std::string SearchConditionRowText::valueText(std::string_view code, std::string_view value)
{
    auto text = value.empty() ? std::string() : describe(value, code);
    return text.empty() ? unlimited() : text;
}

} // namespace zelmora
