/*
 * Recomputes the HMAC-SHA1 signature of a request and compares it with the one sent. verify()
 * parses the Authorization header, gathers the parameters of header, query and form body, builds
 * the base string from them and signs it with the consumer and token secrets. The first failed
 * check ends the work and names the problem. Only the set of used nonces is kept between calls,
 * under its own mutex.
 */
#include "tools/devservice/OAuth1Verifier.h"

#include "tools/devservice/RequestFields.h"

#include "kit/foundation/Digest.h"

#include <httplib.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace devservice {

namespace {

constexpr std::int64_t kClockSkewSeconds = 600;

// RFC 3986 unreserved characters stay; every other byte is %XX with upper-case digits.
std::string percentEncode(const std::string& text)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps bytes above 127 valid for isalnum() and the shift within 0 to 15:
    // byte 0xE4 gives digits 14 and 4, "%E4".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

// Section 3.5.1 values are percent-encoded only: a "+" is a plus sign, never a blank. (The HTTP
// server may already have decoded the header's escapes; decoding again changes nothing then.)
std::string percentDecode(const std::string& text)
{
    // Base64 signatures may contain "+"; form decoding would make it a blank and the comparison in
    // verify() would fail.
    std::string plusKept;
    for (char c : text)
        plusKept += c == '+' ? std::string("%2B") : std::string(1, c);
    return decodeFormText(plusKept);
}

// Keeps order and repeated names, since every occurrence is signed. Empty pieces are skipped and a
// name without "=" gets an empty value: "a=1&&b" gives (a, 1) and (b, empty).
std::vector<std::pair<std::string, std::string>> pairsOf(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t start = 0;
    while (start <= text.size() && !text.empty()) {
        auto end = text.find('&', start);
        auto piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!piece.empty()) {
            auto equals = piece.find('=');
            pairs.emplace_back(decodeFormText(piece.substr(0, equals)),
                equals == std::string::npos ? std::string() : decodeFormText(piece.substr(equals + 1)));
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return pairs;
}

std::string formContentType(const httplib::Request& request)
{
    auto type = request.get_header_value("Content-Type");
    // Cuts off additions such as "; charset=utf-8", which would defeat the exact comparison in
    // verify().
    return type.substr(0, type.find(';'));
}

} // namespace

// Reads name="value" items separated by blanks or commas. Another scheme gives an empty map, a
// malformed item ends the reading but keeps those before it, and a repeated name keeps its last
// value.
std::map<std::string, std::string> OAuth1Verifier::parseAuthorization(const std::string& header)
{
    std::map<std::string, std::string> values;
    if (header.rfind("OAuth ", 0) != 0)
        return values;
    std::string rest = header.substr(6);
    size_t at = 0;
    while (at < rest.size()) {
        while (at < rest.size() && (rest[at] == ' ' || rest[at] == ','))
            ++at;
        auto equals = rest.find("=\"", at);
        if (equals == std::string::npos)
            break;
        auto close = rest.find('"', equals + 2);
        if (close == std::string::npos)
            break;
        values[percentDecode(rest.substr(at, equals - at))] = percentDecode(rest.substr(equals + 2, close - equals - 2));
        at = close + 1;
    }
    return values;
}

std::string OAuth1Verifier::baseString(const std::string& method, const std::string& baseUri,
    std::vector<std::pair<std::string, std::string>> parameters)
{
    for (auto& [name, value] : parameters) {
        name = percentEncode(name);
        value = percentEncode(value);
    }
    // Sorting comes after encoding, as the order is defined on the encoded bytes; equal names are
    // ordered by value.
    std::sort(parameters.begin(), parameters.end());
    std::string normalized;
    for (const auto& [name, value] : parameters)
        normalized += (normalized.empty() ? "" : "&") + name + "=" + value;
    // The joined parameters are encoded a second time: a value "x y" is first "x%20y" and ends up
    // as "x%2520y".
    return method + "&" + percentEncode(baseUri) + "&" + percentEncode(normalized);
}

OAuth1Verifier::Signed OAuth1Verifier::verify(const httplib::Request& request, const std::string& consumerKey,
    const std::string& consumerSecret, const TokenSecret& tokenSecret, std::int64_t now)
{
    Signed result { parseAuthorization(request.get_header_value("Authorization")), {} };
    auto& protocol = result.protocol;
    // Reads a missing parameter as empty without adding it to the map, which would otherwise
    // change the signed parameters.
    auto field = [&protocol](const char* name) { return protocol.count(name) ? protocol.at(name) : std::string(); };
    if (field("oauth_consumer_key") != consumerKey)
        return result.problem = "consumer_key_unknown", result;
    if (field("oauth_signature_method") != "HMAC-SHA1")
        return result.problem = "signature_method_rejected", result;
    // A missing or non-numeric timestamp counts as 0 and so falls far outside the window. With now
    // at 1000000, 999400 to 1000600 pass, both ends included.
    if (std::llabs(std::atoll(field("oauth_timestamp").c_str()) - now) > kClockSkewSeconds)
        return result.problem = "timestamp_refused", result;
    auto secret = tokenSecret(field("oauth_token"));
    if (!secret)
        return result.problem = "token_rejected", result;
    std::vector<std::pair<std::string, std::string>> parameters;
    for (const auto& [name, value] : protocol) {
        // The signature cannot cover itself, and realm is not part of the signed parameters.
        if (name != "oauth_signature" && name != "realm")
            parameters.emplace_back(name, value);
    }
    auto query = request.target.find('?');
    if (query != std::string::npos)
        for (auto& pair : pairsOf(request.target.substr(query + 1)))
            parameters.push_back(std::move(pair));
    if (formContentType(request) == "application/x-www-form-urlencoded")
        for (auto& pair : pairsOf(request.body))
            parameters.push_back(std::move(pair));
    std::string path = request.target.substr(0, query);
    auto base = baseString(request.method, "http://" + request.get_header_value("Host") + path, std::move(parameters));
    // The "&" stays even when the token secret is empty, as in the request token step.
    auto expected = kit::digest::base64Encode(
        kit::digest::hmacSha1(percentEncode(consumerSecret) + "&" + percentEncode(*secret), base));
    if (expected != field("oauth_signature"))
        return result.problem = "signature_invalid", result;
    // Comes last so that a request with a bad signature cannot use up a nonce. The insert both
    // tests and records it in one step under the lock.
    std::lock_guard lock(m_mutex);
    if (!m_nonces.insert(consumerKey + "|" + field("oauth_timestamp") + "|" + field("oauth_nonce")).second)
        return result.problem = "nonce_used", result;
    return result;
}

} // namespace devservice
