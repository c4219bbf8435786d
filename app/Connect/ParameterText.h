#pragma once

// Parameter texts ("name=%@&password=%@&logmod=1&...") with every text argument escaped as one
// parameter value, so that "&", "=", "+", "#" or "%" in a member's or the service's text can
// neither split the value, add parameters nor turn into a blank; a standard server decodes it back
// to the same text. Numbers, the pattern's fixed words and the parameter names stay as they are,
// and so does a digest, whose hex digits need no escape. The whole-URL escaping of GET requests
// keeps these escapes.
//
//     formatParameters("name=%@&channel=%d", account, channelID)   // "a+b@x" -> "name=a%2Bb%40x&channel=1"

#include "kit/foundation/Format.h"
#include "kit/foundation/Value.h"
#include "kit/net/UrlEscaping.h"

#include <string>
#include <string_view>
#include <type_traits>

namespace zelmora {

namespace detail {

template<typename T>
decltype(auto) escapedParameter(const T& argument)
{
    if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return kit::url::escapeParameterValue(std::string_view(argument));
    } else if constexpr (std::is_same_v<T, kit::Value>) {
        return argument.is_string() ? kit::Value(kit::url::escapeParameterValue(argument.template get<std::string>()))
                                    : argument;
    } else {
        return argument;
    }
}

} // namespace detail

template<typename... Arguments>
std::string formatParameters(const char* pattern, const Arguments&... arguments)
{
    return kit::format(pattern, detail::escapedParameter(arguments)...);
}

} // namespace zelmora
