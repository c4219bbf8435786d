#pragma once

// A request that fetches one voice clip: a reply longer than the magic and beginning with it is
// the clip, written whole over the clip file; any other reply is the service's JSON (an expired
// token is renewed and the request sent again; anything else reaches the delegate as a reply).
// Its dataObject is the clip's message id, its tag 101. It has a voice clip's limits, and a clip's
// bytes go to disk as they arrive.

#include "Connect/DownloadFile.h"
#include "Connect/TFHttpAsyncAction.h"

#include <filesystem>
#include <memory>

namespace zelmora {

class VoiceDownload final : public TFHttpAsyncAction {
public:
    static std::shared_ptr<VoiceDownload> create(std::string url, kit::Value dicParameters, std::string msgId,
        std::filesystem::path clipFile, std::weak_ptr<TFHttpAsyncActionDelegate> delegate);
    VoiceDownload(Private, std::string url, kit::Value dicParameters, std::filesystem::path clipFile,
        std::weak_ptr<TFHttpAsyncActionDelegate> delegate);

    static bool isClip(std::string_view body);

    void stopAction() override;

private:
    void limitRequest(kit::UrlRequest& request) const override;
    void connectionDidReceiveResponse(kit::UrlConnection& connection, const kit::UrlResponse& response) override;
    void connectionDidReceiveData(kit::UrlConnection& connection, std::string_view data) override;
    void connectionDidFinishLoading(kit::UrlConnection& connection) override;
    void connectionDidFailWithError(kit::UrlConnection& connection, const kit::Error& error) override;
    void startClip(kit::UrlConnection& connection);
    void writeClip(kit::UrlConnection& connection, std::string_view bytes);
    void storeClip();

    std::filesystem::path m_clipFile;
    std::unique_ptr<DownloadFile> m_clip; // Once a reply has shown it is a clip.
};

} // namespace zelmora
