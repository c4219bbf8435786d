#include "Connect/DownloadReply.h"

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
