#pragma once

// Typed getters over reply dictionaries. Every screen reads replies through these, so that a
// missing entry, a null, a number sent as text or a text sent as a number all come out as the type
// the screen wants. Null, arrays and dictionaries offer no conversion: they give the default, like a
// missing key. A receiver that is no dictionary gives the default too. None of these throws.

#include "kit/foundation/ValueFwd.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora {

int getIntValueForKey(const kit::Value& dictionary, std::string_view key, int defaultValue);
bool getBoolValueForKey(const kit::Value& dictionary, std::string_view key, bool defaultValue);
int64_t getLongLongValueValueForKey(const kit::Value& dictionary, std::string_view key, int64_t defaultValue);
float getFloatValueValueForKey(const kit::Value& dictionary, std::string_view key, float defaultValue);
// A text entry (the empty text too); a number in its decimal form; else the default. A text is
// what screens show, so it comes cut to ShownText::kMaxBytes after its last whole character that
// fits: a reply may carry megabytes in any text, and a screen shows a few lines of it.
std::string getStringValueForKey(const kit::Value& dictionary, std::string_view key, std::string_view defaultValue);
// The same, never cut: ids, addresses, tokens, texts that hold JSON and texts that go back to the
// server, which a cut would turn into something else.
std::string getWholeStringValueForKey(const kit::Value& dictionary, std::string_view key,
    std::string_view defaultValue);
std::optional<kit::Value> getDictionaryValueForKey(const kit::Value& dictionary, std::string_view key);
kit::Value getDictionaryValueForKey(const kit::Value& dictionary, std::string_view key, const kit::Value& defaultValue);
kit::Value getArrayValueForKey(const kit::Value& dictionary, std::string_view key, const kit::Value& defaultValue);
// Seconds since 1970 of a text written "Tue Mar 03 10:20:30 +0800 2026" (its offset honoured) or
// "2026-03-03 10:20:30" (the process time zone); the default when the key is missing or the text
// (a null counts as the empty text) matches neither form.
int32_t getTimeValueForKey(const kit::Value& dictionary, std::string_view key, int32_t defaultValue);

} // namespace zelmora
