/*
 * Each change copies a whole dictionary out of the user defaults, edits the copy and stores it
 * back through writeBack, so no state is held here. Reading and storing are separate steps, so two
 * changes to one dictionary must not overlap.
 */
#include "Purchase/PurchaseDefaults.h"

#include "kit/foundation/UserDefaults.h"
#include "kit/foundation/Value.h"

namespace zelmora {

namespace {

kit::Value mutableCopy(const char* dictionary)
{
    kit::Value stored = kit::UserDefaults::standard().objectForKey(dictionary);
    // A missing value, or one that is no dictionary, becomes an empty object, so the first
    // setEntry creates the dictionary.
    return stored.is_object() ? stored : kit::Value::object();
}

void writeBack(const char* dictionary, kit::Value values)
{
    auto& defaults = kit::UserDefaults::standard();
    defaults.setObject(dictionary, std::move(values));
    defaults.synchronize();
}

std::optional<std::string> textIn(const kit::Value& values, const std::string& key)
{
    const kit::Value* value = kit::findValue(values, key);
    return value ? kit::stringValue(*value) : std::nullopt;
}

} // namespace

std::optional<std::string> PurchaseDefaults::entry(const char* dictionary, const std::string& key)
{
    return textIn(mutableCopy(dictionary), key);
}

void PurchaseDefaults::setEntry(const char* dictionary, const std::string& key, const std::string& value)
{
    kit::Value values = mutableCopy(dictionary);
    values[key] = value;
    writeBack(dictionary, std::move(values));
}

void PurchaseDefaults::removeEntry(const char* dictionary, const std::string& key)
{
    kit::Value values = mutableCopy(dictionary);
    values.erase(key);
    writeBack(dictionary, std::move(values));
}

void PurchaseDefaults::moveEntry(const char* dictionary, const std::string& from, const std::string& to)
{
    kit::Value values = mutableCopy(dictionary);
    // An empty text at the target counts as no entry. The test also makes a repeated move
    // harmless: the first move erased the source, and a second would otherwise overwrite the
    // target with the empty text.
    if (!textIn(values, to).value_or("").empty())
        return;
    values[to] = textIn(values, from).value_or("");
    values.erase(from);
    writeBack(dictionary, std::move(values));
}

} // namespace zelmora
