#pragma once

// JSON text to and from Values, and the conversions of a Value's numbers, booleans and texts as the
// platform reads them. Value.h includes it; the functions need no more than the name of a Value.

#include "kit/foundation/Result.h"
#include "kit/foundation/ValueFwd.h"

#include <optional>
#include <string>
#include <string_view>

namespace kit {

// Replies, pushes and our own files are flat. Copying, comparing and writing a Value recurse once
// per level, so a document nested deeper than this is refused before it is built: bytes from the
// network must not be able to exhaust the stack.
inline constexpr int MAX_JSON_DEPTH = 256;

// JSON text to a Value, or why it is none (not JSON, or nested deeper than MAX_JSON_DEPTH).
// Integers stay apart from doubles.
Result<Value> parseJsonText(std::string_view text);
// The same without the reason; a refusal for depth is logged, since it points at a hostile peer.
std::optional<Value> parseJson(std::string_view text) noexcept;
// Compact JSON text; invalid UTF-8 in texts is replaced rather than thrown about.
std::string toJsonText(const Value& value, int indent = -1);

// The member of a dictionary under `key`, or null when `dictionary` is no dictionary or lacks it.
const Value* findValue(const Value& dictionary, std::string_view key);

// Conversions of numbers, booleans and texts; null, arrays and dictionaries give no value.
// A number truncates towards zero and saturates at the type's limits.
std::optional<int> intValue(const Value& value);
std::optional<long long> longLongValue(const Value& value);
std::optional<double> doubleValue(const Value& value);
std::optional<float> floatValue(const Value& value);
std::optional<bool> boolValue(const Value& value);
// A text as it is; a number as the platform describes it ("3", "3.7", "640"); a boolean as "1"/"0".
std::optional<std::string> stringValue(const Value& value);

// Text conversions as the platform reads them: leading blanks, an optional sign and digits,
// stopping at the first other character ("abc" -> 0, "3.7" -> 3, " -12x" -> -12); out-of-range
// values saturate.
int intValueOfText(std::string_view text);
long long longLongValueOfText(std::string_view text);
double doubleValueOfText(std::string_view text);
// YES when the first non-blank character (after a sign and leading zeros) is one of Y y T t 1-9.
bool boolValueOfText(std::string_view text);

// How the platform describes a number in text.
std::string describeNumber(const Value& number);

} // namespace kit
