#pragma once

// The platform's dynamic value: reply dictionaries, notification user information, user defaults
// and archive contents. Dictionaries keep their insertion order (request bodies and "the first
// key" rules depend on it). Numbers and texts stay distinct; the conversions declared in
// ValueConversions.h read them the way the platform does, and never throw.

#include "kit/foundation/ValueConversions.h"
#include "kit/foundation/ValueFwd.h"

#include <nlohmann/json.hpp>

#include <string>

// Almost every file works with Values: their members are compiled once, in ValueInstances.cpp,
// instead of again in every object that calls them.
extern template class nlohmann::basic_json<nlohmann::ordered_map>;
extern template class nlohmann::ordered_map<std::string, kit::Value>;

namespace kit {

inline bool isNumber(const Value& value) { return value.is_number(); }
inline bool isText(const Value& value) { return value.is_string(); }
inline bool isDictionary(const Value& value) { return value.is_object(); }
inline bool isArray(const Value& value) { return value.is_array(); }

} // namespace kit
