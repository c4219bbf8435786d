#pragma once

// Request signing of OAuth 1.0 (RFC 5849) with HMAC-SHA1: the signature base string of section
// 3.4.1, the key of section 3.4.2, and the Authorization header of section 3.5.1. Values are
// percent-encoded as section 3.6 asks (everything but A-Z a-z 0-9 - . _ ~).

#include "kit/net/Url.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kit::services {

struct OAuth1Credentials {
    std::string consumerKey;
    std::string consumerSecret;
    std::string token;       // Empty before a request token is held.
    std::string tokenSecret;
};

class OAuth1Signature {
public:
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    // `parameters` are the decoded protocol and form-body parameters; the URL's own query joins them.
    static std::string baseString(std::string_view method, const Url& url, const Parameters& parameters);
    // Base64 of HMAC-SHA1 under "consumer secret&token secret", both encoded.
    static std::string hmacSha1(std::string_view baseString, std::string_view consumerSecret, std::string_view tokenSecret);

    // The protocol parameters of one request, oauth_signature last. `extra` carries the
    // oauth_callback or oauth_verifier of the token calls.
    static Parameters sign(std::string_view method, const Url& url, const Parameters& formParameters,
        const OAuth1Credentials& credentials, const Parameters& extra, std::string nonce, long long timestamp);
    static std::string authorizationHeader(const Parameters& protocolParameters);

    // The decoded pairs of a query or form text ("+" read as a blank); pieces that do not decode are dropped.
    static Parameters decodeForm(std::string_view text);
};

} // namespace kit::services
