#pragma once

// What a connection is asked to do. A request may have no URL (the text was rejected); running it
// then fails like any network failure. Bodies are bytes held in a std::string.

#include "kit/net/HttpHeaders.h"
#include "kit/net/Url.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kit {

struct UrlRequest {
    static constexpr double kDefaultTimeoutInterval = 60;
    static constexpr double kDefaultTotalTimeoutInterval = 600;
    static constexpr std::uint64_t kDefaultMaximumReplyBytes = 8u << 20;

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
    // Seconds the whole request may take, redirects included, however steadily its bytes move:
    // a reply that trickles in is never idle. Zero or less: no such limit.
    double totalTimeoutInterval = kDefaultTotalTimeoutInterval;
    // The most body bytes a reply (each hop of it) may bring; the request fails, with
    // DataLengthExceedsMaximum, as soon as it announces or sends more, before the rest is read.
    std::uint64_t maximumReplyBytes = kDefaultMaximumReplyBytes;
    // The body is gathered into one buffer as it arrives, room for its announced length (within
    // maximumReplyBytes) made at once, and handed over whole at the end without a copy
    // (UrlConnection::takeReceivedData()); its chunks are lent to the client as they come either way.
    // Off for a client that keeps the chunks itself or streams them elsewhere.
    bool gathersReplyBody = false;
    bool followsRedirects = true;
    // Cookies of the shared store are sent, and Set-Cookie replies stored.
    bool handlesCookies = true;
    // Connects to addresses on the public internet only, whatever the host's name resolves to, at
    // every hop: a connection to this device or a private network (HostScope), new or kept open,
    // is refused and the request fails as one that cannot connect (CannotConnectToHost). Through
    // a proxy named by the environment this is not checked: the proxy resolves the name itself.
    bool reachesPublicAddressesOnly = false;
};

} // namespace kit
