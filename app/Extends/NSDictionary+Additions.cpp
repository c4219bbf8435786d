#include "Extends/NSDictionary+Additions.h"

namespace zelmora {

namespace {

template<typename T, typename Convert>
T convertedOr(const kit::Value& dictionary, std::string_view key, T defaultValue, Convert convert)
{
    const kit::Value* entry = kit::findValue(dictionary, key);
    if (!entry)
        return defaultValue;
    auto converted = convert(*entry);
    return converted ? static_cast<T>(*converted) : defaultValue;
}

kit::Value entryOfKindOr(const kit::Value& dictionary, std::string_view key, const kit::Value& defaultValue,
    bool (*isKind)(const kit::Value&))
{
    const kit::Value* entry = kit::findValue(dictionary, key);
    return entry && isKind(*entry) ? *entry : defaultValue;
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
    if (!entry)
        return std::string(defaultValue);
    return kit::stringValue(*entry).value_or(std::string(defaultValue));
}

std::optional<kit::Value> getDictionaryValueForKey(const kit::Value& dictionary, std::string_view key)
{
    const kit::Value* entry = kit::findValue(dictionary, key);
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

} // namespace zelmora
