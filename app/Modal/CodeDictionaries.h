#pragma once

// The two code dictionaries of the bundle, through which members and search conditions are shown:
// "zmdic.plist" (property code -> value code -> display text) and "zmProDic.plist" (property code
// -> display name of the property), JSON documents under their platform names. The shared state
// object offers these look-ups under its own names; the member model reads them here, below it.
//
// Place names come in English and, under the key "zh", in the service's own Chinese. A member
// whose first preferred language is Chinese sees the Chinese names, anyone else the English ones;
// look-ups by name match either, since the geocoder names places in the device's language.
//
// Loaded on first use and again on reload() (which also takes up a changed language); main thread
// only, like the shared state.

#include "kit/foundation/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace zelmora {

class CodeDictionaries {
public:
    static CodeDictionaries& shared();

    void reload();

    // Display text of a value code of a property ("101" for any city code, "100" for any province
    // code); the empty text when the value is no text or the dictionaries lack it.
    std::string getUserinfoDesFor(const kit::Value& valueCode, std::string_view property) const;
    // The same without the location mapping; `fallback` when not found.
    std::string quickGetUserinfoDesFor(const kit::Value& valueCode, std::string_view property,
        std::string_view fallback) const;
    // The `index`-th value code (in dictionary order) whose text in either language equals `text`.
    std::optional<std::string> getUserinfoIndexFor(const kit::Value& text, std::string_view property, int index) const;
    // A province and a city as one place name: run together in Chinese, a space between otherwise.
    std::string joinPlaceNames(const std::string& province, const std::string& city) const;
    // One property of a coded dictionary (a member's or a search condition's), as rows show it.
    std::string getDesForProperty(std::string_view property, const kit::Value& userDic) const;

    static bool isRangeType(std::string_view property);
    static bool isLocationType(std::string_view property);
    static bool isSubLocationType(std::string_view property);
    static bool isAnyLocationType(std::string_view property);
    static bool isMatchType(std::string_view property);
    static bool isValueType(std::string_view property);

    const std::optional<kit::Value>& userDictionary() const { return m_userDictionary; }
    const std::optional<kit::Value>& propertyDictionary() const { return m_propertyDictionary; }

private:
    CodeDictionaries() { reload(); }

    void takeLanguageSection();

    const kit::Value* codeDictionary(std::string_view property) const;
    std::string rangeDescription(std::string_view property, const kit::Value& userDic) const;
    std::string locationDescription(std::string_view property, const kit::Value& userDic) const;
    std::string valueDescription(std::string_view property, const kit::Value& userDic) const;

    std::optional<kit::Value> m_userDictionary;
    std::optional<kit::Value> m_propertyDictionary;
    // Per property, per value code: the name in the language not shown.
    kit::Value m_otherNames = kit::Value::object();
    bool m_chinese = false;
};

} // namespace zelmora
