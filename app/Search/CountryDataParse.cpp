/*
 * Turns a province dictionary and a city code into parallel arrays of section keys and names. The
 * constructor does all the work: the current province first, then the provinces sorted and grouped
 * by initial, then the foreign entry. Afterwards the object is only read, and
 * getUserinfoIndexFor() leads from a listed name back to its code.
 */
#include "Search/CountryDataParse.h"

#include "Common/ShareData.h"
#include "Extends/HanziInitialLetter.h"
#include "Search/ChineseString.h"

#include "kit/foundation/Text.h"
#include "kit/foundation/UserDefaults.h"

#include <algorithm>

namespace zelmora {

namespace {

// The letter table reads the first character of this name as "Z"; the city is known under "C".
constexpr const char* kChongqing = "\u91cd\u5e86";
constexpr const char* kChongqingLetter = "C";

// Yields the object stored under "100" in the shared dictionary, or an empty object when either is
// absent, so the list is then simply empty.
kit::Value provinceDictionary()
{
    const auto& dictionary = ShareData::sharedInstance().userDictionary();
    const kit::Value* provinces = dictionary ? kit::findValue(*dictionary, "100") : nullptr;
    return provinces && provinces->is_object() ? *provinces : kit::Value::object();
}

std::string nameOf(const kit::Value& provinces, const std::string& code)
{
    const kit::Value* name = kit::findValue(provinces, code);
    return name ? kit::stringValue(*name).value_or("") : "";
}

} // namespace

std::shared_ptr<CountryDataParse> CountryDataParse::create()
{
    return std::make_shared<CountryDataParse>(provinceDictionary(),
        kit::UserDefaults::standard().stringForKey("SubLocation"));
}

CountryDataParse::CountryDataParse(kit::Value provinces, std::optional<std::string> subLocation)
    : m_provinces(provinces.is_object() ? std::move(provinces) : kit::Value::object())
{
    // A city code has four characters; a shorter one names no province.
    if (subLocation && subLocation->size() >= 2)
        m_gprsCountryKey = subLocation->substr(0, 2);
    if (m_gprsCountryKey)
        m_gprsCountryValue = nameOf(m_provinces, *m_gprsCountryKey);
    // The order of these calls is the order of the sections. parserPlist() also has to precede
    // addForeignCountry(), because it picks up the foreign name. City code "1101" gives province
    // key "11".
    addGPRSCountry();
    parserPlist();
    addForeignCountry();
}

void CountryDataParse::addGPRSCountry()
{
    // A code missing from the dictionary gives an empty name, and then there is no "#" section.
    if (!m_gprsCountryKey || m_gprsCountryValue.empty())
        return;
    m_keysArray.push_back(kCurrentKey);
    m_valuesArray.push_back({ m_gprsCountryValue });
}

std::string CountryDataParse::firstPinLetterOf(const std::string& name)
{
    // Tests for a prefix, so a longer name beginning with this city's is grouped under "C" too.
    if (name.rfind(kChongqing, 0) == 0)
        return kChongqingLetter;
    // An empty name has no first unit and is grouped under an empty key.
    auto unit = kit::text::utf16UnitAt(name, 0);
    if (!unit)
        return {};
    char letter = hanziInitialLetter(*unit);
    auto byte = static_cast<unsigned char>(letter);
    if (byte >= 0x20 && byte < 0x7f)
        return kit::text::toUpperAscii(std::string(1, letter));
    // Outside ASCII the letter would be half a character: the name's first character stands instead.
    auto points = kit::text::decodeUtf8(name);
    // Cuts by the character's byte length, so a multi-byte character stays whole.
    return name.substr(0, points.front().length);
}

void CountryDataParse::parserPlist()
{
    std::vector<ChineseString> items;
    for (const auto& [code, value] : m_provinces.items()) {
        std::string name = kit::stringValue(value).value_or("");
        if (code == kForeignCode) {
            m_foreignCountry = name;
            continue;
        }
        ChineseString item;
        item.string = name;
        item.firstPinLetter = firstPinLetterOf(name);
        items.push_back(std::move(item));
    }
    // Equal initials must become neighbours for addSections(). The stable sort keeps the
    // dictionary's order within a letter.
    std::stable_sort(items.begin(), items.end(),
        [](const ChineseString& a, const ChineseString& b) { return a.firstPinLetter < b.firstPinLetter; });
    addSections(items);
}

void CountryDataParse::addSections(const std::vector<ChineseString>& sortedItems)
{
    // Starts as null so that the first item opens its own section instead of joining "#". Initials
    // A, A, B give two sections, with two names and one.
    const std::string* previous = nullptr;
    for (const auto& item : sortedItems) {
        if (previous && *previous == item.firstPinLetter) {
            m_valuesArray.back().push_back(item.string);
        } else {
            m_keysArray.push_back(item.firstPinLetter);
            m_valuesArray.push_back({ item.string });
        }
        previous = &item.firstPinLetter;
    }
}

// Without a foreign entry in the dictionary there is nothing to list under "*".
void CountryDataParse::addForeignCountry()
{
    if (!kit::findValue(m_provinces, kForeignCode))
        return;
    m_keysArray.push_back(kForeignKey);
    m_valuesArray.push_back({ m_foreignCountry });
}

std::optional<std::string> CountryDataParse::getUserinfoIndexFor(const std::string& name) const
{
    for (const auto& [code, value] : m_provinces.items()) {
        // A value without text compares unequal to every name, even an empty one.
        if (kit::stringValue(value) == name)
            return code;
    }
    return std::nullopt;
}

} // namespace zelmora
