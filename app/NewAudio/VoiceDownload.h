#pragma once

// A request that fetches one voice clip: a reply longer than the magic and beginning with it is
// the clip, written whole over the clip file; any other reply is the service's JSON (an expired
// token is renewed and the request sent again; anything else reaches the delegate as a reply).
// Its dataObject is the clip's message id, its tag 101.

#include "Connect/TFHttpAsyncAction.h"

#include <filesystem>

namespace zelmora {

class VoiceDownload final : public TFHttpAsyncAction {
public:
    static std::shared_ptr<VoiceDownload> create(std::string url, kit::Value dicParameters, std::string msgId,
        std::filesystem::path clipFile, std::weak_ptr<TFHttpAsyncActionDelegate> delegate);
    VoiceDownload(Private, std::string url, kit::Value dicParameters, std::filesystem::path clipFile,
        std::weak_ptr<TFHttpAsyncActionDelegate> delegate);

    static bool isClip(std::string_view body);

private:
    void connectionDidFinishLoading(kit::UrlConnection& connection) override;
    void storeClip(std::string_view body);

    std::filesystem::path m_clipFile;
};

} // namespace zelmora
