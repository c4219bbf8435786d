/*
 * Tracks one load's status, length and byte count.
 */
#include "Connect/DownloadReply.h"

#include <algorithm>

namespace zelmora {

void DownloadReply::reset()
{
    m_expectedLength = 0;
    m_statusCode = 0;
    m_received = 0;
}

void DownloadReply::receiveResponse(const kit::UrlResponse& response)
{
    // A negative length is stored as 0, which received treats as unknown.
    m_expectedLength = std::max<int64_t>(0, response.expectedContentLength);
    m_statusCode = response.statusCode;
}

std::optional<float> DownloadReply::received(std::size_t bytes)
{
    m_received += bytes;
    if (m_expectedLength <= 0)
        return std::nullopt;
    // 50 bytes of an announced 200 give 0.25.
    return static_cast<float>(m_received) / static_cast<float>(m_expectedLength);
}

std::optional<std::string> DownloadReply::takeBody(kit::UrlConnection& connection)
{
    auto body = connection.takeReceivedData();
    // A status of 0, before any response came, also gives nothing.
    if (body.empty() || m_statusCode < 200 || m_statusCode >= 300)
        return std::nullopt;
    return body;
}

} // namespace zelmora
