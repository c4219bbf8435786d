#pragma once

// Checks the signature of a request signed with OAuth 1.0 HMAC-SHA1, as RFC 5849 defines it
// (sections 3.4.1 to 3.4.2): the protocol parameters from the Authorization header, the query and a
// form-encoded body make the normalized parameters; the base string URI is the scheme, the Host
// header and the path. Nonces are remembered, so a request is never taken twice, and timestamps must
// lie within ten minutes of the service's clock.

#include "tools/devservice/HttplibForward.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace devservice {

class OAuth1Verifier {
public:
    struct Signed {
        std::map<std::string, std::string> protocol; // oauth_* parameters of the header.
        std::string problem;                         // Empty when the signature holds.
    };

    // Only the consumer key and secret are checked here; the caller names the token secret that
    // goes with the header's oauth_token (empty when none).
    using TokenSecret = std::function<std::optional<std::string>(const std::string& token)>;

    Signed verify(const httplib::Request& request, const std::string& consumerKey, const std::string& consumerSecret,
        const TokenSecret& tokenSecret, std::int64_t now);

    static std::map<std::string, std::string> parseAuthorization(const std::string& header);
    static std::string baseString(const std::string& method, const std::string& baseUri,
        std::vector<std::pair<std::string, std::string>> parameters);

private:
    std::mutex m_mutex;
    std::set<std::string> m_nonces;
};

} // namespace devservice
