/*
 * Splits a URL's text into parts and answers questions about them. Parsing first checks every
 * character, then cuts the fragment, the query, the scheme and the authority off in that order,
 * and what remains is the raw path. Any part that fails makes the whole parse fail. Escapes stay
 * in the stored parts and are decoded only when a path is asked for.
 */
#include "kit/net/Url.h"

#include "kit/foundation/Text.h"
#include "kit/net/UrlEscaping.h"

#include <algorithm>
#include <cctype>

namespace kit {

namespace {

bool isHexDigit(char c)
{
    // The cast matters: the character functions are undefined for negative values, which a plain
    // char can hold.
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool isAllowedInUrl(unsigned char c)
{
    if (std::isalnum(c))
        return true;
    static constexpr std::string_view kAllowed = ":/?#[]@!$&'()*+,;=-._~%";
    return kAllowed.find(static_cast<char>(c)) != std::string_view::npos;
}

bool hasOnlyUrlCharacters(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isAllowedInUrl(static_cast<unsigned char>(text[i])))
            return false;
        // Both digits must be inside the text: "%41" passes, while "%4" fails on length before
        // either digit is read.
        if (text[i] == '%' && (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])))
            return false;
    }
    return true;
}

// Length of a leading "scheme:", or 0 when the text does not start with one.
std::size_t schemeLength(std::string_view text)
{
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text[0])))
        return 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == ':')
            return i;
        // A character that cannot be in a scheme ends the search, so "a/b:c" has none, although it
        // contains a colon.
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return 0;
    }
    return 0;
}

std::optional<int> parsePort(std::string_view digits)
{
    // Five digits at most keep the sum far from overflow; the range test below then rejects values
    // such as 70000.
    if (digits.empty() || digits.size() > 5)
        return std::nullopt;
    int port = 0;
    for (char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        port = port * 10 + (c - '0');
    }
    if (port > 65535)
        return std::nullopt;
    return port;
}

} // namespace

std::optional<Url> Url::parse(std::string_view text)
{
    if (!hasOnlyUrlCharacters(text))
        return std::nullopt;
    auto parts = std::make_shared<Parts>();
    parts->text = std::string(text);
    std::string_view rest = text;
    // The fragment goes first because it may contain a question mark: "/a#b?c" has the fragment
    // "b?c" and no query. Removing the query next keeps its colons and slashes away from the
    // scheme and authority steps.
    if (auto hash = rest.find('#'); hash != std::string_view::npos) {
        parts->fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (auto question = rest.find('?'); question != std::string_view::npos) {
        parts->query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    if (auto length = schemeLength(rest)) {
        parts->scheme = text::toLowerAscii(rest.substr(0, length));
        rest.remove_prefix(length + 1);
    }
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        auto end = std::min(rest.find('/'), rest.size());
        if (!parseAuthority(rest.substr(0, end), *parts))
            return std::nullopt;
        rest.remove_prefix(end);
    }
    parts->rawPath = std::string(rest);
    Url url;
    url.m_parts = std::move(parts);
    return url;
}

bool Url::parseAuthority(std::string_view authority, Parts& parts)
{
    // User information is left out of the host: "u:p@host:81" gives "host" and 81. It must go
    // before the search for a colon, which would otherwise stop inside it.
    if (auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string_view portText;
    // Colons inside brackets belong to the address: "[::1]:8080" gives the host "::1" and the port
    // 8080. Only a port may follow the closing bracket.
    if (!authority.empty() && authority[0] == '[') {
        auto close = authority.find(']');
        if (close == std::string_view::npos)
            return false;
        parts.host = std::string(authority.substr(1, close - 1));
        auto after = authority.substr(close + 1);
        if (!after.empty() && after[0] != ':')
            return false;
        portText = after.empty() ? after : after.substr(1);
    } else {
        // The first colon starts the port, so "a:b:c" leaves "b:c", which is refused as a port.
        auto colon = authority.find(':');
        parts.host = text::toLowerAscii(authority.substr(0, colon));
        portText = colon == std::string_view::npos ? std::string_view() : authority.substr(colon + 1);
        if (parts.host.find_first_of("[]") != std::string::npos)
            return false;
    }
    // "host:" counts as having no port, just like "host".
    if (portText.empty())
        return true;
    parts.port = parsePort(portText);
    return parts.port.has_value();
}

const Url::Parts& Url::parts() const
{
    // A default-constructed URL has no parts; this shared empty set lets the accessors return
    // references without a null test.
    static const Parts empty;
    return m_parts ? *m_parts : empty;
}

int Url::effectivePort() const
{
    if (auto given = port())
        return *given;
    // Every scheme other than "https" gets 80, the empty one included.
    return scheme() == "https" ? 443 : 80;
}

std::string Url::path() const
{
    return url::unescape(rawPath()).value_or(rawPath());
}

std::string Url::lastPathComponent() const
{
    std::string decoded = path();
    if (decoded == "/")
        return decoded;
    // Trailing slashes go first so that "/a/" yields "a" rather than an empty name.
    while (decoded.size() > 1 && decoded.back() == '/')
        decoded.pop_back();
    auto slash = decoded.rfind('/');
    return slash == std::string::npos ? decoded : decoded.substr(slash + 1);
}

} // namespace kit
