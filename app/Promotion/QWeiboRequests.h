#pragma once

// The OAuth 1.0 microblog service as this application speaks to it. Hosts come from ServiceHosts,
// the consumer key and secret and the callback address from AppSettings.
//
//   request token   POST /cgi-bin/request_token   open-platform host, signed with the consumer
//   authorize page       /cgi-bin/authorize?oauth_token=<request token>
//   access token    POST /cgi-bin/access_token    open-platform host, with the request token and verifier
//   text post       POST /api/t/add               API host: content, format, clientip (form body)
//   image post      POST /api/t/add_pic           API host: the same and filename, the JPEG as "pic"
//
// Every call is signed with HMAC-SHA1; the access token travels only in the signed header.

#include "kit/foundation/Result.h"
#include "kit/net/UrlConnection.h"
#include "kit/services/OAuth1Client.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zelmora {

class DeviceInfo;

class QWeiboRequests {
public:
    static constexpr const char* kImageFileName = "zelmoraimage.jpg";

    static kit::services::OAuth1Credentials consumer();
    static kit::services::OAuth1Credentials withToken(std::string token, std::string tokenSecret);
    // The consumer with the stored access token and secret.
    static kit::services::OAuth1Credentials accessCredentials(const DeviceInfo& device);

    static std::optional<kit::Url> requestTokenUrl();
    static std::optional<kit::Url> accessTokenUrl();
    // The fixed prefix the request token is appended to.
    static std::string authorizePrefix();

    // Runs a blocking token call on a worker thread and hands its reply text to `done` on the main
    // run loop, so the interface keeps drawing while the service answers.
    static void tokenCallInBackground(std::function<kit::Result<std::string>()> call,
        std::function<void(kit::Result<std::string>)> done);

    // The client's text post; result type 0 asks for XML, anything else JSON.
    static std::shared_ptr<kit::UrlConnection> publishMsg(const std::string& content,
        const kit::services::OAuth1Credentials& credentials, int resultType,
        std::shared_ptr<kit::UrlConnectionDelegate> delegate);
    // The post of a text with a JPEG: without image bytes it goes to the text path, with no upload.
    static std::shared_ptr<kit::UrlConnection> publishMsg(const std::string& content,
        std::optional<std::string> jpeg, const kit::services::OAuth1Credentials& credentials, int resultType,
        std::shared_ptr<kit::UrlConnectionDelegate> delegate);
};

} // namespace zelmora
