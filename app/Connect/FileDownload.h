#pragma once

// A TFHttpAsyncAction that keeps the reply as a file named after its `dataObject` when the reply's
// content type is an image (the member's "Image" folder, ".jpg") or a zip archive (the documents
// folder "Zip", ".zip"), and handles a text reply as JSON. The type is decided when the response
// arrives, so one download can end with a stored file or with a JSON reply (an error, or an
// expired token that is renewed and the download sent again). A file that cannot be written, or
// a key that is no safe file name, is reported as a failure.
//
// A file's bytes go to disk as they arrive and the file appears whole or not at all. The caller
// says what it downloads (setReplyKind), which sets the bytes and the time the reply may take;
// until it does, the download has the limits of a JSON reply.

#include "Connect/DownloadFile.h"
#include "Connect/RequestLimits.h"
#include "Connect/TFHttpAsyncAction.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace zelmora {

class FileDownload final : public TFHttpAsyncAction {
public:
    static std::shared_ptr<FileDownload> create(std::string url, kit::Value dicParameters, kit::Value dataObject,
        std::weak_ptr<TFHttpAsyncActionDelegate> delegate);
    FileDownload(Private, std::string url, kit::Value dicParameters, std::weak_ptr<TFHttpAsyncActionDelegate> delegate);

    // 0 JSON, 1 image, 2 voice clip, 3 video, 4 zip archive.
    void setDownloadType(int32_t type) { m_downloadType = type; }
    void setReplyKind(RequestLimits::Kind kind) { m_replyKind = kind; }

    // Where the file of the current type goes; nothing for JSON or a key that is no file name.
    std::optional<std::filesystem::path> filePath() const;
    // Reports a file already stored at once; otherwise sends the request.
    void startDownload();

    void stopAction() override;

private:
    void limitRequest(kit::UrlRequest& request) const override;
    void connectionDidReceiveResponse(kit::UrlConnection& connection, const kit::UrlResponse& response) override;
    void connectionDidReceiveData(kit::UrlConnection& connection, std::string_view data) override;
    void connectionDidFinishLoading(kit::UrlConnection& connection) override;
    void connectionDidFailWithError(kit::UrlConnection& connection, const kit::Error& error) override;
    void openFile(kit::UrlConnection& connection);
    void storeFile(std::unique_ptr<DownloadFile> file);
    void refuseToStore(kit::UrlConnection& connection, const std::string& why);

    int32_t m_downloadType = 0;
    RequestLimits::Kind m_replyKind = RequestLimits::Kind::Json;
    std::unique_ptr<DownloadFile> m_file; // While a reply of a file type arrives.
};

} // namespace zelmora
