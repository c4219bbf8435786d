#pragma once

// What a connection is asked to do. A request may have no URL (the text was rejected); running it
// then fails like any network failure. Bodies are bytes held in a std::string.

#include "kit/net/HttpHeaders.h"
#include "kit/net/Url.h"

#include <optional>
#include <string>

namespace kit {

struct UrlRequest {
    static constexpr double kDefaultTimeoutInterval = 60;

    UrlRequest() = default;
    explicit UrlRequest(std::optional<Url> requestUrl, std::string method = "GET",
        double timeout = kDefaultTimeoutInterval)
        : url(std::move(requestUrl))
        , httpMethod(std::move(method))
        , timeoutInterval(timeout)
    {
    }

    std::optional<Url> url;
    std::string httpMethod = "GET";
    HttpHeaders headers;
    std::string body;
    // Seconds without any progress (connecting, sending or receiving) before the request fails.
    double timeoutInterval = kDefaultTimeoutInterval;
    bool followsRedirects = true;
    // Cookies of the shared store are sent, and Set-Cookie replies stored.
    bool handlesCookies = true;
};

} // namespace kit
