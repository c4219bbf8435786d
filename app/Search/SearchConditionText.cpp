/*
 * Writes JSON by filling fixed layouts, not by serializing an object, so key order and the mix of
 * quoted and bare values stay under control. Stored sets go through quoted on both sides of each
 * pair. The other two sources put their values through unquoted, which keeps plain numbers bare
 * and falls back to quoted for the rest.
 */
#include "Search/SearchConditionText.h"

#include "Extends/NSDictionary+Additions.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Value.h"

#include <algorithm>
#include <cctype>

namespace zelmora {

namespace {

// Closes the object. As it is never empty, the comma that fromStoredSet puts after each pair is
// always followed by another member, and an empty set still gives valid JSON.
constexpr const char* kStoredSetTail = R"("income_more_than":1,"edu_more_than":1,"avatar":1})";

bool isDigits(std::string_view text)
{
    // isdigit is undefined for negative values, which a plain char can hold for non-ASCII bytes;
    // hence the cast.
    auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    return !text.empty() && std::all_of(text.begin(), text.end(), digit);
}

// A JSON number without exponent: "0", "18", "-3", "2.5"; not "01", "1.", "+1" or "".
bool isPlainNumber(std::string_view text)
{
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    auto point = text.find('.');
    auto whole = text.substr(0, point);
    if (!isDigits(whole) || (whole.size() > 1 && whole.front() == '0'))
        return false;
    return point == std::string_view::npos || isDigits(text.substr(point + 1));
}

std::string matchField(const kit::Value& infoDic, const char* code)
{
    return SearchConditionText::unquoted(getWholeStringValueForKey(infoDic, code, "0"));
}

} // namespace

std::string SearchConditionText::quoted(std::string_view text)
{
    return kit::toJsonText(kit::Value(std::string(text)));
}

// "11" goes in as the number 11, but "011" as a string, because JSON allows no leading zero. An
// empty text becomes an empty JSON string, so the slot is never left blank.
std::string SearchConditionText::unquoted(std::string_view text)
{
    return isPlainNumber(text) ? std::string(text) : quoted(text);
}

// A pair is also left out when its name or value has no text form. A conditionSet that is not an
// object yields only the tail.
std::string SearchConditionText::fromStoredSet(const kit::Value& conditionSet, const kit::Value& reference)
{
    std::string text = "{";
    if (conditionSet.is_object()) {
        for (const auto& [code, value] : conditionSet.items()) {
            const kit::Value* name = kit::findValue(reference, code);
            auto nameText = name ? kit::stringValue(*name) : std::nullopt;
            auto valueText = kit::stringValue(value);
            if (nameText && valueText)
                text += quoted(*nameText) + ":" + quoted(*valueText) + ",";
        }
    }
    return text + kStoredSetTail;
}

// The arguments fill the slots by position, so both lists must change together. An ownSex other
// than "f", even an empty one, searches women.
std::string SearchConditionText::fromMatchSettings(const kit::Value& infoDic, std::string_view ownSex)
{
    return kit::format(R"({%@,"min_age":%@,"max_age":%@,"min_height":%@,"max_height":%@,"marriage":%@,"education":%@,)"
                       R"("work_location":%@,"avatar":1})",
        ownSex == "f" ? R"("sex":"m")" : R"("sex":"f")", matchField(infoDic, "127"), matchField(infoDic, "128"),
        matchField(infoDic, "129"), matchField(infoDic, "130"), matchField(infoDic, "132"), matchField(infoDic, "133"),
        matchField(infoDic, "136"));
}

// Both patterns take province first and city second, which lets one format call serve either.
std::string SearchConditionText::byOwnSex(std::string_view ownSex, std::string_view province, std::string_view city)
{
    const char* pattern = ownSex == "f"
        ? R"({"work_location":%@,"work_sublocation":%@,"sex":"m","min_age":22,"max_age":35,"avatar":1})"
        : R"({"work_location":%@,"work_sublocation":%@,"sex":"f","min_age":18,"max_age":22,"avatar":1})";
    return kit::format(pattern, unquoted(province), unquoted(city));
}

} // namespace zelmora
