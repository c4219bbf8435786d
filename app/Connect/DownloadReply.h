#pragma once

// What an image download has received so far: the reply's status, its announced length and the
// bytes. The image downloaders keep one per load, so they agree on what counts as a picture to
// decode: a reply with a success status that brought bytes.

#include "kit/net/UrlResponse.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zelmora {

class DownloadReply {
public:
    // Forgets an earlier load, its status and length too.
    void reset();
    void receiveResponse(const kit::UrlResponse& response);
    // Adds bytes; answers the fraction of the announced length received, nothing without a length.
    std::optional<float> append(std::string_view data);
    // The bytes of a successful reply that brought some, else nothing; the bytes are gone afterwards.
    std::optional<std::string> takeBody();
    // Drops the bytes of a stopped or failed load.
    void discardBody() { m_body.clear(); }

private:
    int64_t m_expectedLength = 0;
    int m_statusCode = 0;
    std::string m_body;
};

} // namespace zelmora
