#pragma once

// How the place names a reverse geocoder gives turn into the service's location codes: the code of
// profile property "100" (province or municipality) and of property "101" (city or district, whose
// first two characters are its province's code).
//
// With a Chinese preferred language, or none, the geocoder's names carry a suffix the code table
// lacks ("北京市" is "北京" there, "朝阳区" is "朝阳"), so each name loses its last character before
// the look-up; names in other languages are looked up whole. A district name can exist under several
// provinces: the code under the province just found is taken.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora {

class PlaceCodeLookup {
public:
    // The `index`-th code of `property` whose text equals `name`; nothing past the last one.
    using CodeSource = std::function<std::optional<std::string>(const std::string& name, std::string_view property,
        int index)>;

    PlaceCodeLookup(std::string language, CodeSource codes);
    // Over the shared state's code dictionaries.
    static PlaceCodeLookup withShareData(std::string language);

    static bool trimsNames(std::string_view language);

    std::optional<std::string> locationCode(const std::string& name) const;
    // With an empty `locationCode` the first code of at least two characters is taken.
    std::optional<std::string> subLocationCode(const std::string& name, std::string_view locationCode) const;

private:
    std::string lookupName(const std::string& name) const;

    std::string m_language;
    CodeSource m_codes;
};

} // namespace zelmora
