#pragma once

// Percent escaping of URL texts. Two rules live here: the platform's rule for a whole URL text
// (what may not stand in a URL is escaped, the URL's own delimiters and existing escapes stay), and
// the strict rule for one value placed into a parameter text, so that "&", "=", "+", "#" and "%"
// inside a value can never split it or add parameters.

#include <optional>
#include <string>
#include <string_view>

namespace kit::url {

// Escapes blanks, controls, bytes outside ASCII (so non-ASCII text goes as its UTF-8 bytes) and
// the characters " < > \ ^ ` { | }. Keeps : / ? & = + # ; , @ $ ! * ' ( ) [ ] - _ . ~, letters and
// digits; keeps a "%" that starts an escape of two hex digits and escapes a lone "%" as "%25".
std::string escapeUrlText(std::string_view text);

// Escapes everything but A-Z a-z 0-9 - _ . ~ (upper-case hex digits).
std::string escapeParameterValue(std::string_view text);

// Decodes every %XX; no value when an escape is malformed or the result is not valid UTF-8.
// A "+" stays a "+".
std::optional<std::string> unescape(std::string_view text);

} // namespace kit::url
