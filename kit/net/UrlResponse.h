#pragma once

// The head of an HTTP reply, as a connection reports it before the body.

#include "kit/net/HttpHeaders.h"
#include "kit/net/Url.h"

#include <optional>
#include <string>

namespace kit {

struct UrlResponse {
    // Reads the MIME type, text encoding and expected length from the header fields.
    static UrlResponse fromHeaders(std::optional<Url> url, int statusCode, HttpHeaders headers);

    std::optional<Url> url; // After redirects.
    int statusCode = 0;
    HttpHeaders headers;
    std::string mimeType;         // Lower case, without parameters; empty when the reply names none.
    std::string textEncodingName; // The charset parameter, lower case; empty when none.
    long long expectedContentLength = -1; // -1 when unknown.
};

// A whole reply, for the synchronous variant and completion handlers.
struct UrlReply {
    UrlResponse response;
    std::string data;
};

} // namespace kit
