#pragma once

// The value texts of the search forms' rows, from the code dictionaries:
//
//   place   the province text followed directly by the city text; "unlimited_desc" without a province
//   range   "unlimited_desc" when both ends are 0, else "<low> - <high>", each "<n><unit>" or
//           "unlimited_desc" for 0 (units "age_desc" and "cm_desc")
//   value   the value's text; "unlimited_desc" for no value or an unknown one

#include <string>
#include <string_view>

namespace zelmora {

class SearchConditionRowText {
public:
    // The property's display name, from the property dictionary.
    static std::string propertyName(std::string_view code);
    static std::string placeText(std::string_view province, std::string_view city);
    static std::string rangeText(int low, int high, std::string_view unitKey);
    static std::string valueText(std::string_view code, std::string_view value);
};

} // namespace zelmora
