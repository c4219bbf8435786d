#pragma once

// What an image download has received so far: the reply's status, its announced length and how
// many bytes came. The bytes themselves are gathered by the connection, in one buffer made for the
// announced length, and taken over whole at the end. The image downloaders keep one per load, so
// they agree on what counts as a picture to decode: a reply with a success status that brought bytes.

#include "kit/net/UrlConnection.h"
#include "kit/net/UrlResponse.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace zelmora {

class DownloadReply {
public:
    // Forgets an earlier load, its status and length too.
    void reset();
    void receiveResponse(const kit::UrlResponse& response);
    // Counts a chunk's bytes; answers the fraction of the announced length received, nothing without a length.
    std::optional<float> received(std::size_t bytes);
    // In connectionDidFinishLoading: the body of a successful reply that brought some, else nothing.
    std::optional<std::string> takeBody(kit::UrlConnection& connection);

private:
    int64_t m_expectedLength = 0;
    int m_statusCode = 0;
    std::size_t m_received = 0;
};

} // namespace zelmora
