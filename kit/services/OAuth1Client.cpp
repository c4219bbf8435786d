/*
 * Turns credentials and parameters into signed requests. Both token calls go through tokenCall,
 * which sends and waits, while asyncRequest starts what signedRequest builds. Each signature gets
 * its own nonce and the current time, so a request must be signed anew rather than sent twice.
 */
#include "kit/services/OAuth1Client.h"

#include "kit/foundation/Digest.h"
#include "kit/net/UrlEscaping.h"

#include <algorithm>
#include <chrono>

namespace kit::services {

namespace {

std::string newNonce()
{
    auto nonce = digest::uuidText();
    nonce.erase(std::remove(nonce.begin(), nonce.end(), '-'), nonce.end());
    return nonce;
}

long long now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Keeps the order of the parameters, as the signature sorts its own copy. Names and values are
// escaped so that a \"&\" or \"=\" inside them cannot split a field.
std::string formBody(const OAuth1Signature::Parameters& parameters)
{
    std::string body;
    for (const auto& [name, value] : parameters)
        body += (body.empty() ? "" : "&") + url::escapeParameterValue(name) + "=" + url::escapeParameterValue(value);
    return body;
}

} // namespace

Result<std::string> OAuth1Client::requestToken(const Url& endpoint, const OAuth1Credentials& credentials,
    std::string_view callback)
{
    // Token and token secret are left empty even if the caller still holds old ones, so sign()
    // adds no oauth_token and the signing key ends in a bare \"&\".
    OAuth1Credentials consumer { credentials.consumerKey, credentials.consumerSecret, {}, {} };
    return tokenCall(endpoint, consumer, { { "oauth_callback", std::string(callback) } });
}

Result<std::string> OAuth1Client::accessToken(const Url& endpoint, const OAuth1Credentials& credentials,
    std::string_view verifier)
{
    return tokenCall(endpoint, credentials, { { "oauth_verifier", std::string(verifier) } });
}

Result<std::string> OAuth1Client::tokenCall(const Url& endpoint, const OAuth1Credentials& credentials,
    const Parameters& extra)
{
    UrlRequest request(endpoint, "POST");
    request.handlesCookies = false;
    // The extra parameter travels in the Authorization header and is signed there; the POST itself
    // has no body.
    request.headers.set("Authorization",
        OAuth1Signature::authorizationHeader(OAuth1Signature::sign("POST", endpoint, {}, credentials, extra, newNonce(), now())));
    auto reply = UrlConnection::sendSynchronousRequest(request);
    if (reply.isError())
        return reply.error();
    // A reply that arrived can still be a refusal, so every status but 200 becomes an error and
    // its text never passes for a token.
    if (reply.value().response.statusCode != 200)
        return makeError("the service refused the token call (HTTP " + std::to_string(reply.value().response.statusCode) + ")");
    return reply.value().data;
}

UrlRequest OAuth1Client::signedRequest(const Url& url, std::string_view method, const OAuth1Credentials& credentials,
    const Parameters& parameters, const std::optional<Upload>& upload)
{
    UrlRequest request(url, std::string(method));
    request.handlesCookies = false;
    // Both branches yield a temporary, whose life the reference extends to the end of the method.
    // Without an upload it is a copy of the same fields that formBody sends, so signature and body
    // agree.
    const Parameters& signedFields = upload ? Parameters() : parameters;
    request.headers.set("Authorization", OAuth1Signature::authorizationHeader(
        OAuth1Signature::sign(method, url, signedFields, credentials, {}, newNonce(), now())));
    if (upload) {
        MultipartForm::write(request, parameters, *upload);
    } else {
        request.headers.set("Content-Type", "application/x-www-form-urlencoded");
        request.body = formBody(parameters);
    }
    return request;
}

std::shared_ptr<UrlConnection> OAuth1Client::asyncRequest(const Url& url, std::string_view method,
    const OAuth1Credentials& credentials, const Parameters& parameters, std::optional<Upload> upload,
    std::shared_ptr<UrlConnectionDelegate> delegate)
{
    return UrlConnection::create(signedRequest(url, method, credentials, parameters, upload), std::move(delegate));
}

} // namespace kit::services
