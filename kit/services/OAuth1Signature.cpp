/*
 * Computes the signature of a request and formats the header that carries it. sign() gathers the
 * protocol parameters, has baseString() put method, address and all parameters into one canonical
 * text, and signs that text with hmacSha1(). The service rebuilds the same text from what it
 * receives, so a difference of one byte in order, case or escaping makes the signature fail.
 */
#include "kit/services/OAuth1Signature.h"

#include "kit/foundation/Digest.h"
#include "kit/net/UrlEscaping.h"

#include <algorithm>

namespace kit::services {

namespace {

std::string encode(std::string_view text) { return url::escapeParameterValue(text); }

// Section 3.4.1.2: scheme and host in lower case, the port only when it is not the default.
std::string baseStringUri(const Url& url)
{
    std::string host = url.host();
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    std::string uri = url.scheme() + "://" + host;
    bool defaultPort = (url.scheme() == "http" && url.effectivePort() == 80)
        || (url.scheme() == "https" && url.effectivePort() == 443);
    // An http address with port 80 written out loses it, while port 8080 stays.
    if (url.port() && !defaultPort)
        uri += ":" + std::to_string(*url.port());
    return uri + (url.rawPath().empty() ? "/" : url.rawPath());
}

} // namespace

OAuth1Signature::Parameters OAuth1Signature::decodeForm(std::string_view text)
{
    Parameters pairs;
    while (!text.empty()) {
        auto end = text.find('&');
        std::string piece(text.substr(0, end));
        // Moves past this piece before it is decoded, so the loop ends even when pieces are
        // skipped.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (piece.empty())
            continue;
        // Must come before unescaping, or an escaped plus would turn into a blank too:
        // \"a=1+2&b=%2B&c\" gives a as \"1 2\", b as \"+\" and c as an empty value.
        std::replace(piece.begin(), piece.end(), '+', ' ');
        auto equals = piece.find('=');
        auto name = url::unescape(std::string_view(piece).substr(0, equals));
        auto value = equals == std::string::npos ? std::optional<std::string>("")
                                                 : url::unescape(std::string_view(piece).substr(equals + 1));
        if (name && value)
            pairs.emplace_back(std::move(*name), std::move(*value));
    }
    return pairs;
}

std::string OAuth1Signature::baseString(std::string_view method, const Url& url, const Parameters& parameters)
{
    Parameters all = url.query() ? decodeForm(*url.query()) : Parameters();
    all.insert(all.end(), parameters.begin(), parameters.end());
    std::vector<std::pair<std::string, std::string>> encoded;
    for (const auto& [name, value] : all) {
        if (name != "oauth_signature" && name != "realm")
            encoded.emplace_back(encode(name), encode(value));
    }
    // Sorts the encoded text, by name and then by value, so repeated names keep all their values
    // in a fixed order.
    std::sort(encoded.begin(), encoded.end());
    std::string normalized;
    for (const auto& [name, value] : encoded)
        normalized += (normalized.empty() ? "" : "&") + name + "=" + value;
    std::string upperMethod(method);
    std::transform(upperMethod.begin(), upperMethod.end(), upperMethod.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    // The parameters are escaped a second time here: a query of b=2 joined by a=1 ends the text as
    // \"a%3D1%26b%3D2\", and a blank in a value becomes \"%2520\".
    return upperMethod + "&" + encode(baseStringUri(url)) + "&" + encode(normalized);
}

std::string OAuth1Signature::hmacSha1(std::string_view baseString, std::string_view consumerSecret,
    std::string_view tokenSecret)
{
    // The \"&\" stays even when the token secret is empty.
    return digest::base64Encode(digest::hmacSha1(encode(consumerSecret) + "&" + encode(tokenSecret), baseString));
}

OAuth1Signature::Parameters OAuth1Signature::sign(std::string_view method, const Url& url,
    const Parameters& formParameters, const OAuth1Credentials& credentials, const Parameters& extra, std::string nonce,
    long long timestamp)
{
    Parameters protocol = { { "oauth_consumer_key", credentials.consumerKey }, { "oauth_nonce", std::move(nonce) },
        { "oauth_signature_method", "HMAC-SHA1" }, { "oauth_timestamp", std::to_string(timestamp) },
        { "oauth_version", "1.0" } };
    if (!credentials.token.empty())
        protocol.emplace_back("oauth_token", credentials.token);
    protocol.insert(protocol.end(), extra.begin(), extra.end());
    // Form fields are signed but not returned, since they travel in the body. The signature is
    // appended afterwards, so it does not sign itself.
    Parameters signedOver = protocol;
    signedOver.insert(signedOver.end(), formParameters.begin(), formParameters.end());
    protocol.emplace_back("oauth_signature",
        hmacSha1(baseString(method, url, signedOver), credentials.consumerSecret, credentials.tokenSecret));
    return protocol;
}

// Escaping keeps quotes and commas out of the quoted values; the \"=\" that may end a Base64
// signature becomes \"%3D\".
std::string OAuth1Signature::authorizationHeader(const Parameters& protocolParameters)
{
    std::string header = "OAuth ";
    for (size_t i = 0; i < protocolParameters.size(); ++i)
        header += (i ? ", " : "") + encode(protocolParameters[i].first) + "=\"" + encode(protocolParameters[i].second) + "\"";
    return header;
}

} // namespace kit::services
