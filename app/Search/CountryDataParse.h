#pragma once

// The sections of the province and country list: "#" with the province the device is in (when
// known), one section per initial letter of the province names' readings in ascending order, and
// "*" with the foreign entry (code "99") last. A province is listed under its letter even when it
// is also the "#" one.

#include "kit/foundation/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelmora {

struct ChineseString;

class CountryDataParse {
public:
    static constexpr const char* kCurrentKey = "#";
    static constexpr const char* kForeignKey = "*";
    static constexpr const char* kForeignCode = "99";

    // From the province dictionary and the device's city code (user defaults "SubLocation").
    static std::shared_ptr<CountryDataParse> create();
    // `provinces`: province code -> name; `subLocation`: the city code of the device's place.
    CountryDataParse(kit::Value provinces, std::optional<std::string> subLocation);

    const std::vector<std::string>& keysArray() const { return m_keysArray; }
    const std::vector<std::vector<std::string>>& valuesArray() const { return m_valuesArray; }

    // The first province code bearing the name, if any.
    std::optional<std::string> getUserinfoIndexFor(const std::string& name) const;

    // The letter a province name is grouped under.
    static std::string firstPinLetterOf(const std::string& name);

private:
    void addGPRSCountry();
    void parserPlist();
    void addForeignCountry();
    void addSections(const std::vector<ChineseString>& sortedItems);

    kit::Value m_provinces;
    std::vector<std::string> m_keysArray;
    std::vector<std::vector<std::string>> m_valuesArray;
    std::string m_foreignCountry;
    std::optional<std::string> m_gprsCountryKey;
    std::string m_gprsCountryValue;
};

} // namespace zelmora
