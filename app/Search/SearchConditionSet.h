#pragma once

// The working condition set of the condition form: property code text -> value text, the same form
// as the set stored under `search_condition` in the member's `searchCondition.dat`.
//
//   basic rows  "2" sex, "100"/"101" province and city, "127"/"128" ages, "129"/"130" heights,
//               "104" education, "114" income, "132" marital status, "121" house, "122" car
//   more rows   "117" zodiac, "118", "116", "106", "110", "107", "184", "102"/"103" home place,
//               "111", "119"
//
// A new set holds sex "m", ages 18-22, height from 160, education "30" and the device's place. The
// stored set replaces it when there is one; otherwise a signed-in member's own match settings fill
// it (with the other sex). House and car never survive the opening: they are offered for sale.

#include "kit/foundation/Result.h"
#include "kit/foundation/Value.h"

#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

class SearchConditionSet {
public:
    static constexpr const char* kArchiveName = "searchCondition.dat";
    static constexpr const char* kArchiveKey = "search_condition";
    static constexpr int kHouseTag = 121;
    static constexpr int kCarTag = 122;

    static const std::vector<std::string>& searchBasicArray();
    static const std::vector<std::string>& searchMoreArray();
    // The tags whose picker reports a pair stored under the tag and the tag + 1.
    static bool isPairTag(int tag);

    // The defaults, with the device's province and city ("0" when unknown).
    SearchConditionSet(std::string_view province, std::string_view city);

    // Replaces the set with the stored one; false when none is stored.
    bool loadDefaultSearchCondition();
    // A signed-in member's own match settings (codes 127-130, 132, 133 and 136-137 of the profile).
    void takeMatchSettings(const kit::Value& infoDic, std::string_view ownSex);
    // House and car are cleared unless they hold "0".
    void clearLockedConditions();

    // A picker's report: pairs store both values; "0" removes a one-column code.
    void didSelectValue(const std::string& value, const std::string& secondValue, int propertyTag);
    void setValue(const std::string& code, std::string value);

    // The value under the code, empty when absent.
    std::string valueFor(std::string_view code) const;
    bool holdsAnyOf(const std::vector<std::string>& codes) const;

    std::string generateSearchCondition(const kit::Value& reference) const;
    // Writes the set into the archive, keeping its other entries.
    [[nodiscard]] kit::Status saveSearchCondition() const;

private:
    kit::Value m_set = kit::Value::object();
};

} // namespace zelmora
