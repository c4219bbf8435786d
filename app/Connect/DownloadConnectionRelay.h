#pragma once

// Passes a connection's events on to a downloader held weakly. A running connection holds its
// delegate; through this relay it holds only the relay, so a downloader goes away with its owner
// (and cancels its connection then) instead of being kept alive by the load it runs.

#include "kit/net/UrlConnection.h"

#include <memory>

namespace zelmora {

class DownloadConnectionRelay final : public kit::UrlConnectionDelegate {
public:
    explicit DownloadConnectionRelay(std::weak_ptr<kit::UrlConnectionDelegate> target);

    // A plain GET of `url` with the platform's default time-out and a picture's limits, started at
    // once; the connection gathers the body (DownloadReply::takeBody).
    static std::shared_ptr<kit::UrlConnection> start(const kit::Url& url, std::weak_ptr<kit::UrlConnectionDelegate> target);

    void connectionDidReceiveResponse(kit::UrlConnection& connection, const kit::UrlResponse& response) override;
    void connectionDidReceiveData(kit::UrlConnection& connection, std::string_view data) override;
    void connectionDidFinishLoading(kit::UrlConnection& connection) override;
    void connectionDidFailWithError(kit::UrlConnection& connection, const kit::Error& error) override;

private:
    std::weak_ptr<kit::UrlConnectionDelegate> m_target;
};

} // namespace zelmora
