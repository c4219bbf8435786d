/*
 * Reads the opening text of a chat link, then checks whom it proves. parse() looks at the text
 * alone, so its uid is merely a claim; member() tests the hash against the stores and yields the
 * member only when that succeeds.
 */
#include "tools/devservice/ChatHandshake.h"

#include "tools/devservice/Digests.h"
#include "tools/devservice/ServiceContext.h"

#include "kit/foundation/Text.h"
#include "kit/net/UrlEscaping.h"

#include <charconv>
#include <map>

namespace devservice {

namespace {

constexpr std::string_view kPrefix = "GET /live?";

// Splits each pair at its first "=" and unescapes the value but not the key. One bad pair refuses
// the whole query; of a repeated key the last value stays, so "user=5&user=7" gives 7.
std::optional<std::map<std::string, std::string>> queryValues(std::string_view query)
{
    std::map<std::string, std::string> values;
    for (const auto& pair : kit::text::split(query, "&")) {
        auto equals = pair.find('=');
        if (equals == std::string::npos)
            return std::nullopt;
        auto value = kit::url::unescape(std::string_view(pair).substr(equals + 1));
        if (!value)
            return std::nullopt;
        values[pair.substr(0, equals)] = std::move(*value);
    }
    return values;
}

} // namespace

std::optional<ChatHandshake> ChatHandshake::parse(std::string_view text)
{
    if (!text.ends_with("\n\n") || !text.starts_with(kPrefix))
        return std::nullopt;
    // The prefix holds no line feed, so it cannot overlap the ending and the length cannot
    // underflow. For "GET /live?user=5&hash=ab" and two line feeds, 26 - 10 - 2 leaves the 14
    // characters of the query.
    auto line = text.substr(kPrefix.size(), text.size() - kPrefix.size() - 2);
    if (line.find_first_of("\r\n ") != std::string_view::npos)
        return std::nullopt;
    auto values = queryValues(line);
    if (!values)
        return std::nullopt;
    ChatHandshake handshake;
    // A missing key becomes an empty string here, which from_chars refuses. The check on `end`
    // refuses trailing text such as "12a".
    const auto& user = (*values)["user"];
    auto [end, error] = std::from_chars(user.data(), user.data() + user.size(), handshake.uid);
    if (error != std::errc() || end != user.data() + user.size() || handshake.uid <= 0)
        return std::nullopt;
    handshake.hash = (*values)["hash"];
    handshake.mid = (*values)["mid"];
    handshake.cid = (*values)["cid"];
    handshake.ver = (*values)["ver"];
    handshake.nameoruid = (*values)["nameoruid"];
    if (handshake.hash.empty())
        return std::nullopt;
    return handshake;
}

std::optional<Member> ChatHandshake::member(ServiceContext& context) const
{
    bool proven = false;
    // "x" is no hex digit, so the first character tells a web key from a password digest.
    if (hash.starts_with("x")) {
        proven = context.identities.verifyWebKey(uid, std::string_view(hash).substr(1));
    } else if (auto stored = context.members.passwordHash(uid)) {
        proven = verifySecret(kit::text::toLowerAscii(hash), *stored);
    }
    return proven ? context.members.find(uid) : std::nullopt;
}

} // namespace devservice
