/*
 * Reads typed values out of a parsed dictionary by key, so that callers get a usable value
 * whatever the data holds. Each getter finds the entry, tries to convert it or checks its kind,
 * and falls back to the caller's default, or to nullopt in the variant without one. Numbers and
 * booleans share convertedOr, dictionaries and arrays share entryOfKindOr, and times are parsed
 * from text in two formats.
 */
#include "Extends/NSDictionary+Additions.h"

#include "Extends/ShownText.h"
#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/Value.h"

#include <cmath>
#include <ctime>

namespace zelmora {

namespace {

// The default covers two cases, a missing key and an entry that `convert` cannot turn into the
// wanted type. `convert` therefore has to return an optional.
template<typename T, typename Convert>
T convertedOr(const kit::Value& dictionary, std::string_view key, T defaultValue, Convert convert)
{
    const kit::Value* entry = kit::findValue(dictionary, key);
    if (!entry)
        return defaultValue;
    auto converted = convert(*entry);
    return converted ? static_cast<T>(*converted) : defaultValue;
}

// Nothing is converted here: an entry of another kind counts as missing. The result is a copy, so
// changing it leaves the dictionary as it was.
kit::Value entryOfKindOr(const kit::Value& dictionary, std::string_view key, const kit::Value& defaultValue,
    bool (*isKind)(const kit::Value&))
{
    const kit::Value* entry = kit::findValue(dictionary, key);
    return entry && isKind(*entry) ? *entry : defaultValue;
}

// The zone-qualified form, read in the C locale's English names; the offset is honoured.
std::optional<long long> secondsOfZonedText(const std::string& text)
{
    std::tm fields {};
    const char* end = ::strptime(text.c_str(), "%a %b %d %H:%M:%S %z %Y", &fields);
    // Text left over after the year makes the whole parse fail.
    if (!end || *end != '\0')
        return std::nullopt;
    // Saved before timegm, which normalises the struct as UTC and may overwrite the offset. timegm
    // reads the fields as if they were UTC, so the offset is then subtracted: 08:00:00 +0800 on 1
    // January 1970 gives 28800 - 28800 = 0.
    long offset = fields.tm_gmtoff;
    return static_cast<long long>(::timegm(&fields)) - offset;
}

std::optional<long long> secondsOfLocalText(const std::string& text)
{
    auto date = kit::DateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString(text);
    if (!date)
        return std::nullopt;
    // Rounds down for dates before 1970 too, where a plain cast would round towards zero.
    return static_cast<long long>(std::floor(date->timeIntervalSince1970()));
}

} // namespace

int getIntValueForKey(const kit::Value& dictionary, std::string_view key, int defaultValue)
{
    return convertedOr(dictionary, key, defaultValue, kit::intValue);
}

bool getBoolValueForKey(const kit::Value& dictionary, std::string_view key, bool defaultValue)
{
    return convertedOr(dictionary, key, defaultValue, kit::boolValue);
}

int64_t getLongLongValueValueForKey(const kit::Value& dictionary, std::string_view key, int64_t defaultValue)
{
    return convertedOr(dictionary, key, defaultValue, kit::longLongValue);
}

float getFloatValueValueForKey(const kit::Value& dictionary, std::string_view key, float defaultValue)
{
    return convertedOr(dictionary, key, defaultValue, kit::floatValue);
}

std::string getStringValueForKey(const kit::Value& dictionary, std::string_view key, std::string_view defaultValue)
{
    const kit::Value* entry = kit::findValue(dictionary, key);
    // A string is shortened by ShownText::within; other kinds of entry, and a missing one, go
    // through the whole-text getter and are not shortened.
    if (entry && entry->is_string()) // Only what is kept is copied.
        return std::string(ShownText::within(entry->get_ref<const std::string&>()));
    return getWholeStringValueForKey(dictionary, key, defaultValue);
}

std::string getWholeStringValueForKey(const kit::Value& dictionary, std::string_view key, std::string_view defaultValue)
{
    const kit::Value* entry = kit::findValue(dictionary, key);
    if (!entry)
        return std::string(defaultValue);
    return kit::stringValue(*entry).value_or(std::string(defaultValue));
}

std::optional<kit::Value> getDictionaryValueForKey(const kit::Value& dictionary, std::string_view key)
{
    const kit::Value* entry = kit::findValue(dictionary, key);
    // Returning nullopt lets a caller tell a missing or wrongly typed entry from an empty
    // dictionary.
    if (!entry || !entry->is_object())
        return std::nullopt;
    return *entry;
}

kit::Value getDictionaryValueForKey(const kit::Value& dictionary, std::string_view key, const kit::Value& defaultValue)
{
    return entryOfKindOr(dictionary, key, defaultValue, kit::isDictionary);
}

kit::Value getArrayValueForKey(const kit::Value& dictionary, std::string_view key, const kit::Value& defaultValue)
{
    return entryOfKindOr(dictionary, key, defaultValue, kit::isArray);
}

int32_t getTimeValueForKey(const kit::Value& dictionary, std::string_view key, int32_t defaultValue)
{
    const kit::Value* entry = kit::findValue(dictionary, key);
    if (!entry)
        return defaultValue;
    std::string text = entry->is_null() ? std::string() : kit::stringValue(*entry).value_or(std::string());
    // The zoned form is tried first, and the local form only if that fails; text matching neither
    // gives the default.
    auto seconds = secondsOfZonedText(text);
    if (!seconds)
        seconds = secondsOfLocalText(text);
    return seconds ? static_cast<int32_t>(*seconds) : defaultValue;
}

} // namespace zelmora
