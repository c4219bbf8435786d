/*
 * Turns the codes of a member record or search condition into display text, and display text back
 * into codes. reload() reads the dictionaries from the bundle and sorts the names by language into
 * those shown and those kept for matching. getDesForProperty() picks a formatter by property code;
 * the range and location formatters also read the entry under the following code. Coded values are
 * looked up through quickGetUserinfoDesFor(), while ranges and plain values are printed as they
 * stand with a unit.
 */
#include "Modal/CodeDictionaries.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/UserDefaults.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zelmora {

namespace {

bool isOneOf(std::string_view property, std::initializer_list<std::string_view> codes)
{
    return std::find(codes.begin(), codes.end(), property) != codes.end();
}

// The code after a pair's first code: "127" -> "128".
std::string nextCode(std::string_view property)
{
    return std::to_string(kit::intValueOfText(property) + 1);
}

// Returns a reference either into the dictionary or to one shared empty value, so callers can pass
// a missing entry on without a test. The result must not outlive the dictionary passed in.
const kit::Value& entryOf(const kit::Value& dictionary, const std::string& key)
{
    static const kit::Value absent;
    const kit::Value* entry = kit::findValue(dictionary, key);
    return entry ? *entry : absent;
}

std::optional<kit::Value> loadBundleDictionary(const char* name)
{
    auto path = kit::Bundle::main().pathForResource(name, "plist");
    if (!path)
        return std::nullopt;
    // A missing file is passed over silently, while one that is present but unreadable or no
    // object logs a warning. Both give nullopt, which the look-ups answer with their fallback.
    auto dictionary = kit::Archive::read(*path);
    if (!dictionary || !dictionary->is_object()) {
        kit::log::warning(std::string("bundle: cannot read the code dictionary ") + name);
        return std::nullopt;
    }
    return dictionary;
}

constexpr const char* kChineseSection = "zh";

// Compares the prefix, so longer forms such as "zh-Hans" count as Chinese too.
bool prefersChinese() { return kit::UserDefaults::standard().firstPreferredLanguage().starts_with(kChineseSection); }

} // namespace

CodeDictionaries& CodeDictionaries::shared()
{
    // The constructor calls reload(), so the first call of shared() reads both files.
    static CodeDictionaries dictionaries;
    return dictionaries;
}

void CodeDictionaries::reload()
{
    m_userDictionary = loadBundleDictionary("zmdic");
    m_propertyDictionary = loadBundleDictionary("zmProDic");
    // The language and the emptied m_otherNames must be in place before takeLanguageSection(),
    // which reads the one and fills the other; names from an earlier load would otherwise remain.
    m_chinese = prefersChinese();
    m_otherNames = kit::Value::object();
    takeLanguageSection();
}

// The Chinese section leaves the dictionary; under a Chinese language its names take the English
// ones' place, which are kept for look-ups, as the Chinese ones are otherwise.
void CodeDictionaries::takeLanguageSection()
{
    if (!m_userDictionary)
        return;
    auto section = m_userDictionary->find(kChineseSection);
    if (section == m_userDictionary->end())
        return;
    // Moved out before the erase, which destroys the element. Once it is gone, "zh" can no longer
    // be taken for a property code.
    kit::Value chinese = std::move(*section);
    m_userDictionary->erase(section);
    if (!chinese.is_object())
        return;
    for (auto& [property, names] : chinese.items()) {
        auto shown = m_userDictionary->find(property);
        // A property without an English object is skipped, so its Chinese names serve neither
        // display nor look-up.
        if (!names.is_object() || shown == m_userDictionary->end() || !shown->is_object())
            continue;
        kit::Value& other = m_otherNames[property];
        for (auto& [code, name] : names.items()) {
            auto english = shown->find(code);
            // A code with no English name is not added to the shown dictionary even under Chinese;
            // its Chinese name then goes to the look-up names.
            if (!m_chinese || english == shown->end()) {
                other[code] = std::move(name);
            } else {
                // Swaps the two names: the Chinese one is stored in the shown dictionary, and the
                // English one it replaces lands in the look-up names.
                other[code] = std::exchange(*english, std::move(name));
            }
        }
    }
}

bool CodeDictionaries::isRangeType(std::string_view property)
{
    // These are the lower bounds; rangeDescription() finds the upper ones, 128 and 130, through
    // nextCode().
    return isOneOf(property, { "127", "129" });
}

bool CodeDictionaries::isLocationType(std::string_view property)
{
    // Each province code here is directly followed by its city code in isSubLocationType(), such
    // as 100 and 101 or 185 and 186. locationDescription() relies on that through nextCode().
    return isOneOf(property, { "100", "102", "136", "185" });
}

bool CodeDictionaries::isSubLocationType(std::string_view property)
{
    return isOneOf(property, { "101", "103", "137", "186" });
}

bool CodeDictionaries::isAnyLocationType(std::string_view property)
{
    return isLocationType(property) || isSubLocationType(property);
}

bool CodeDictionaries::isMatchType(std::string_view property)
{
    int code = kit::intValueOfText(property);
    // The span also holds 127, 129 and 136, so getDesForProperty() has to test for ranges and
    // locations first.
    return code >= 127 && code <= 138;
}

bool CodeDictionaries::isValueType(std::string_view property)
{
    return isOneOf(property, { "112", "113" });
}

// The pointer leads into m_userDictionary and must not be kept across reload().
const kit::Value* CodeDictionaries::codeDictionary(std::string_view property) const
{
    if (!m_userDictionary)
        return nullptr;
    const kit::Value* dictionary = kit::findValue(*m_userDictionary, property);
    return dictionary && dictionary->is_object() ? dictionary : nullptr;
}

std::string CodeDictionaries::getUserinfoDesFor(const kit::Value& valueCode, std::string_view property) const
{
    if (!valueCode.is_string())
        return {};
    // Place names are looked up under 100 and 101 whatever location property asks: 136 reads 100,
    // and 137 reads 101.
    std::string_view dictionaryCode = isSubLocationType(property) ? "101" : isLocationType(property) ? "100" : property;
    return quickGetUserinfoDesFor(valueCode, dictionaryCode, "");
}

std::string CodeDictionaries::quickGetUserinfoDesFor(const kit::Value& valueCode, std::string_view property,
    std::string_view fallback) const
{
    const kit::Value* dictionary = codeDictionary(property);
    // The dictionary keys are text, so a value code held as a number gets the fallback.
    if (!valueCode.is_string() || !dictionary)
        return std::string(fallback);
    const kit::Value* text = kit::findValue(*dictionary, valueCode.get_ref<const std::string&>());
    if (!text)
        return std::string(fallback);
    return kit::stringValue(*text).value_or(std::string(fallback));
}

std::optional<std::string> CodeDictionaries::getUserinfoIndexFor(const kit::Value& text, std::string_view property, int index) const
{
    if (!text.is_string())
        return std::nullopt;
    std::string_view dictionaryCode = isSubLocationType(property) ? "101" : isLocationType(property) ? "100" : property;
    const kit::Value* dictionary = codeDictionary(dictionaryCode);
    if (!dictionary)
        return std::nullopt;
    const kit::Value* otherNames = kit::findValue(m_otherNames, dictionaryCode);
    // Different codes can share a name, so the matches are collected and index picks among them:
    // with two matches, 0 and 1 give a code and 2 gives nullopt.
    std::vector<std::string> matches;
    for (const auto& [code, display] : dictionary->items()) {
        const kit::Value* other = otherNames ? kit::findValue(*otherNames, code) : nullptr;
        if (display == text || (other && *other == text))
            matches.push_back(code);
    }
    if (index < 0 || static_cast<size_t>(index) >= matches.size())
        return std::nullopt;
    return matches[static_cast<size_t>(index)];
}

std::string CodeDictionaries::getDesForProperty(std::string_view property, const kit::Value& userDic) const
{
    std::string code(property);
    if (isRangeType(property))
        return rangeDescription(property, userDic);
    if (isLocationType(property))
        return locationDescription(property, userDic);
    // A match condition without a known value reads as unlimited, where the last return below
    // gives unfilled.
    if (isMatchType(property))
        return quickGetUserinfoDesFor(entryOf(userDic, code), property, kit::localized("unlimited_desc"));
    if (isValueType(property))
        return valueDescription(property, userDic);
    return quickGetUserinfoDesFor(entryOf(userDic, code), property, kit::localized("unfilled"));
}

// A missing side, or one whose integer value is 0, is open ("unlimited").
std::string CodeDictionaries::rangeDescription(std::string_view property, const kit::Value& userDic) const
{
    std::string unit = kit::localized(property == "127" ? "age_desc" : "cm_desc");
    auto side = [&](const kit::Value& value) -> std::optional<std::string> {
        auto text = kit::stringValue(value);
        if (!text || kit::intValue(value).value_or(0) == 0)
            return std::nullopt;
        return kit::format("%@%@", *text, unit);
    };
    auto low = side(entryOf(userDic, std::string(property)));
    auto high = side(entryOf(userDic, nextCode(property)));
    std::string unlimited = kit::localized("unlimited_desc");
    if (!low && !high)
        return unlimited;
    // With 25 as the low side and no high one, this gives "25", the unit, "-" and the unlimited
    // text.
    return kit::format("%@-%@", low.value_or(unlimited), high.value_or(unlimited));
}

std::string CodeDictionaries::locationDescription(std::string_view property, const kit::Value& userDic) const
{
    std::string province = quickGetUserinfoDesFor(entryOf(userDic, std::string(property)), "100", "");
    std::string city = quickGetUserinfoDesFor(entryOf(userDic, nextCode(property)), "101", "");
    std::string whole = joinPlaceNames(province, city);
    if (!whole.empty())
        return whole;
    // 136 is one of the match codes, whose missing values read as unlimited; the other province
    // codes read as unfilled.
    return kit::localized(property == "136" ? "unlimited_desc" : "unfilled");
}

std::string CodeDictionaries::joinPlaceNames(const std::string& province, const std::string& city) const
{
    // With one part empty no space is added, so the other stands alone, and two empty parts stay
    // empty, which locationDescription() tests for.
    if (m_chinese || province.empty() || city.empty())
        return province + city;
    return province + " " + city;
}

std::string CodeDictionaries::valueDescription(std::string_view property, const kit::Value& userDic) const
{
    const kit::Value& value = entryOf(userDic, std::string(property));
    // An entry without an integer value counts as 0 and, like zero or a negative number, reads as
    // unfilled.
    if (kit::intValue(value).value_or(0) <= 0)
        return kit::localized("unfilled");
    std::string unit = kit::localized(property == "112" ? "cm_desc" : "kg");
    return kit::format("%@%@", kit::stringValue(value).value_or(""), unit);
}

} // namespace zelmora
