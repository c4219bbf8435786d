/*
 * Builds the addresses, credentials and form fields of the microblog's token and post calls, and
 * starts the posts. It keeps no state of its own: hosts and consumer keys are read from the
 * settings on each call. Credentials begin as the bare consumer, and withToken adds either the
 * request token or the stored access token. Both publishMsg overloads end in the same post helper,
 * while the token calls block and are meant to go through tokenCallInBackground.
 */
#include "Promotion/QWeiboRequests.h"

#include "Common/AppSettings.h"
#include "Connect/ServiceHosts.h"
#include "Modal/DeviceInfo.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/RunLoop.h"

namespace zelmora {

namespace {

constexpr const char* kRequestTokenPath = "/cgi-bin/request_token";
constexpr const char* kAccessTokenPath = "/cgi-bin/access_token";
constexpr const char* kAuthorizePath = "/cgi-bin/authorize";
constexpr const char* kTextPostPath = "/api/t/add";
constexpr const char* kImagePostPath = "/api/t/add_pic";

// The clientip field is a fixed loopback address, not the device's own.
kit::services::OAuth1Client::Parameters postParameters(const std::string& content, int resultType)
{
    return { { "content", content }, { "format", resultType ? "json" : "xml" }, { "clientip", "127.0.0.1" } };
}

std::shared_ptr<kit::UrlConnection> post(const char* path, const kit::services::OAuth1Credentials& credentials,
    const kit::services::OAuth1Client::Parameters& parameters, std::optional<kit::services::OAuth1Client::Upload> upload,
    std::shared_ptr<kit::UrlConnectionDelegate> delegate)
{
    auto url = kit::Url::parse(ServiceHosts::shared().oauth1ApiHost + path);
    // A host that gives no valid address goes on as an empty Url, so the caller gets whatever the
    // client returns for that instead of a separate error.
    return kit::services::OAuth1Client::asyncRequest(url.value_or(kit::Url()), "POST", credentials, parameters,
        std::move(upload), std::move(delegate));
}

} // namespace

kit::services::OAuth1Credentials QWeiboRequests::consumer()
{
    const auto& settings = AppSettings::shared();
    // The empty token pair is what the request-token call signs with; withToken fills it for the
    // later calls.
    return { settings.oauth1ConsumerKey, settings.oauth1ConsumerSecret, {}, {} };
}

kit::services::OAuth1Credentials QWeiboRequests::withToken(std::string token, std::string tokenSecret)
{
    auto credentials = consumer();
    credentials.token = std::move(token);
    credentials.tokenSecret = std::move(tokenSecret);
    return credentials;
}

kit::services::OAuth1Credentials QWeiboRequests::accessCredentials(const DeviceInfo& device)
{
    return withToken(device.QQTokenKey, device.QQTokenSecret);
}

std::optional<kit::Url> QWeiboRequests::requestTokenUrl()
{
    return kit::Url::parse(ServiceHosts::shared().oauth1OpenHost + kRequestTokenPath);
}

std::optional<kit::Url> QWeiboRequests::accessTokenUrl()
{
    return kit::Url::parse(ServiceHosts::shared().oauth1OpenHost + kAccessTokenPath);
}

std::string QWeiboRequests::authorizePrefix()
{
    return ServiceHosts::shared().oauth1OpenHost + kAuthorizePath + "?oauth_token=";
}

void QWeiboRequests::tokenCallInBackground(std::function<kit::Result<std::string>()> call,
    std::function<void(kit::Result<std::string>)> done)
{
    // call runs on the worker, so what it captures must be usable there; done only passes through
    // and runs on the main run loop. Both closures are mutable because moving out of a const
    // capture would copy the callback and the reply instead.
    kit::DispatchQueue::global().async([call = std::move(call), done = std::move(done)]() mutable {
        auto reply = call();
        kit::RunLoop::main().post([done = std::move(done), reply = std::move(reply)]() mutable { done(std::move(reply)); });
    });
}

std::shared_ptr<kit::UrlConnection> QWeiboRequests::publishMsg(const std::string& content,
    const kit::services::OAuth1Credentials& credentials, int resultType,
    std::shared_ptr<kit::UrlConnectionDelegate> delegate)
{
    return post(kTextPostPath, credentials, postParameters(content, resultType), std::nullopt, std::move(delegate));
}

std::shared_ptr<kit::UrlConnection> QWeiboRequests::publishMsg(const std::string& content,
    std::optional<std::string> jpeg, const kit::services::OAuth1Credentials& credentials, int resultType,
    std::shared_ptr<kit::UrlConnectionDelegate> delegate)
{
    auto parameters = postParameters(content, resultType);
    // Added before the branch, so the filename field also goes along on the text path when there
    // is no JPEG.
    parameters.emplace_back("filename", kImageFileName);
    if (!jpeg)
        return post(kTextPostPath, credentials, parameters, std::nullopt, std::move(delegate));
    kit::services::OAuth1Client::Upload upload { "pic", kImageFileName, std::move(*jpeg) };
    return post(kImagePostPath, credentials, parameters, std::move(upload), std::move(delegate));
}

} // namespace zelmora
