#pragma once

// The client of an OAuth 1.0 service as the sharing feature uses it: the two token calls of the
// three-legged flow, which block the calling thread (never the main run loop's) and answer the
// service's reply text, and signed asynchronous requests. Every request carries its protocol
// parameters, signed with HMAC-SHA1, in the Authorization header.

#include "kit/foundation/Result.h"
#include "kit/net/UrlConnection.h"
#include "kit/services/MultipartForm.h"
#include "kit/services/OAuth1Signature.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kit::services {

class OAuth1Client {
public:
    using Parameters = OAuth1Signature::Parameters;

    using Upload = MultipartForm::File;

    // `credentials` holds the consumer key and secret; the reply text holds the request token.
    static Result<std::string> requestToken(const Url& endpoint, const OAuth1Credentials& credentials,
        std::string_view callback);
    // `credentials` holds the consumer and the request token; the reply text holds the access token.
    static Result<std::string> accessToken(const Url& endpoint, const OAuth1Credentials& credentials,
        std::string_view verifier);

    // A signed request built by signedRequest(), started with `delegate`.
    static std::shared_ptr<UrlConnection> asyncRequest(const Url& url, std::string_view method,
        const OAuth1Credentials& credentials, const Parameters& parameters, std::optional<Upload> upload,
        std::shared_ptr<UrlConnectionDelegate> delegate);
    // Form fields in a form-encoded body (and in the signature); with an upload, a multipart body
    // whose fields stay out of the signature, as the protocol asks.
    static UrlRequest signedRequest(const Url& url, std::string_view method, const OAuth1Credentials& credentials,
        const Parameters& parameters, const std::optional<Upload>& upload);

private:
    static Result<std::string> tokenCall(const Url& endpoint, const OAuth1Credentials& credentials,
        const Parameters& extra);
};

} // namespace kit::services
