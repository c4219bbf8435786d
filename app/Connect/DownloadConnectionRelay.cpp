/*
 * Starts picture downloads and forwards the four connection events to a target it holds weakly.
 * Each event locks the target anew, and once the target is gone the event is dropped without a
 * word.
 */
#include "Connect/DownloadConnectionRelay.h"

#include "Connect/RequestLimits.h"

namespace zelmora {

DownloadConnectionRelay::DownloadConnectionRelay(std::weak_ptr<kit::UrlConnectionDelegate> target)
    : m_target(std::move(target))
{
}

std::shared_ptr<kit::UrlConnection> DownloadConnectionRelay::start(const kit::Url& url,
    std::weak_ptr<kit::UrlConnectionDelegate> target)
{
    kit::UrlRequest request(url);
    RequestLimits::of(RequestLimits::Kind::Picture).applyTo(request);
    request.gathersReplyBody = true; // Decoded whole: taken over at the end rather than copied chunk by chunk.
    // The caller gets the connection and not the relay, which lives on as the connection's
    // delegate.
    return kit::UrlConnection::create(std::move(request), std::make_shared<DownloadConnectionRelay>(std::move(target)));
}

void DownloadConnectionRelay::connectionDidReceiveResponse(kit::UrlConnection& connection, const kit::UrlResponse& response)
{
    // The locked pointer keeps the target alive until the call returns, even if its last owner
    // lets go of it during the callback.
    if (auto target = m_target.lock())
        target->connectionDidReceiveResponse(connection, response);
}

void DownloadConnectionRelay::connectionDidReceiveData(kit::UrlConnection& connection, std::string_view data)
{
    if (auto target = m_target.lock())
        target->connectionDidReceiveData(connection, data);
}

void DownloadConnectionRelay::connectionDidFinishLoading(kit::UrlConnection& connection)
{
    if (auto target = m_target.lock())
        target->connectionDidFinishLoading(connection);
}

void DownloadConnectionRelay::connectionDidFailWithError(kit::UrlConnection& connection, const kit::Error& error)
{
    if (auto target = m_target.lock())
        target->connectionDidFailWithError(connection, error);
}

} // namespace zelmora
