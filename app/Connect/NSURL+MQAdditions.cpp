/*
 * Two independent text helpers for URLs: one turns loosely typed text into an http or https URL or
 * gives nothing, the other splits a query into an object of names and decoded values. Neither
 * keeps any state.
 */
#include "Connect/NSURL+MQAdditions.h"

#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"
#include "kit/net/UrlEscaping.h"

#include <string>

namespace zelmora {

namespace {

std::string_view trimBlanksAndTabs(std::string_view text)
{
    auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool isWebScheme(std::string_view scheme)
{
    return kit::text::equalsIgnoringCase(scheme, "http") || kit::text::equalsIgnoringCase(scheme, "https");
}

} // namespace

std::optional<kit::Url> smartURLForMyString(std::optional<std::string_view> text)
{
    if (!text)
        return std::nullopt;
    std::string escaped(trimBlanksAndTabs(kit::url::escapeUrlText(*text)));
    if (escaped.empty())
        return std::nullopt;
    auto schemeEnd = escaped.find("://");
    if (schemeEnd == std::string::npos)
        return kit::Url::parse("http://" + escaped);
    if (!isWebScheme(std::string_view(escaped).substr(0, schemeEnd)))
        return std::nullopt;
    return kit::Url::parse(escaped);
}

kit::Value parseURLQueryString(std::string_view text)
{
    kit::Value pairs = kit::Value::object();
    for (const auto& piece : kit::text::split(text, "&")) {
        // A second "=" makes three parts, so "a=b=c" is skipped just like a bare "a".
        auto parts = kit::text::split(piece, "=");
        if (parts.size() != 2)
            continue;
        // Only the value is unescaped; the name becomes the key as it was written.
        if (auto value = kit::url::unescape(parts[1]))
            pairs[parts[0]] = std::move(*value);
    }
    return pairs;
}

} // namespace zelmora
