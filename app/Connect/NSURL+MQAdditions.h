#pragma once

// URL helpers of the request builders: the normaliser that escapes a whole URL text and supplies a
// default scheme, and the query-text parser the multipart builders (and screens reading parameters
// out of URLs) use.

#include "kit/foundation/ValueFwd.h"
#include "kit/net/Url.h"

#include <optional>
#include <string_view>

namespace zelmora {

// Escapes what may not stand in a URL (existing escapes and the URL's delimiters stay), puts
// "http://" in front of a text without "://", and accepts only http and https (in any case).
std::optional<kit::Url> smartURLForMyString(std::optional<std::string_view> text);

// "a=1&b=x%20y" -> {"a": "1", "b": "x y"}. Only pieces of exactly one name and one value count; a
// value whose escapes do not decode is dropped; a "+" stays a "+"; a later name wins.
kit::Value parseURLQueryString(std::string_view text);

} // namespace zelmora
