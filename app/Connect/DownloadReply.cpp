#include "Connect/DownloadReply.h"

#include "Connect/RequestLimits.h"

#include <algorithm>

namespace zelmora {

void DownloadReply::reset()
{
    m_expectedLength = 0;
    m_statusCode = 0;
    m_body.clear();
}

void DownloadReply::receiveResponse(const kit::UrlResponse& response)
{
    m_expectedLength = std::max<int64_t>(0, response.expectedContentLength);
    m_statusCode = response.statusCode;
    // Room for the announced length (never past a picture's cap) at once: regrowing would copy what
    // came so far, megabytes at a time on the main thread.
    auto cap = RequestLimits::of(RequestLimits::Kind::Picture).replyBytes;
    m_body.reserve(static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(m_expectedLength), cap)));
}

std::optional<float> DownloadReply::append(std::string_view data)
{
    m_body.append(data);
    if (m_expectedLength <= 0)
        return std::nullopt;
    return static_cast<float>(m_body.size()) / static_cast<float>(m_expectedLength);
}

std::optional<std::string> DownloadReply::takeBody()
{
    auto body = std::move(m_body);
    m_body.clear();
    if (body.empty() || m_statusCode < 200 || m_statusCode >= 300)
        return std::nullopt;
    return body;
}

} // namespace zelmora
