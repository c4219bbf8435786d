#pragma once

// A TFHttpAsyncAction that keeps the reply as a file named after its `dataObject` when the reply's
// content type is an image (the member's "Image" folder, ".jpg") or a zip archive (the documents
// folder "Zip", ".zip"), and handles a text reply as JSON. The type is decided when the response
// arrives, so one download can end with a stored file or with a JSON reply (an error, or an
// expired token that is renewed and the download sent again). A file that cannot be written, or
// a key that is no safe file name, is reported as a failure.

#include "Connect/TFHttpAsyncAction.h"

#include <filesystem>
#include <optional>

namespace zelmora {

class FileDownload final : public TFHttpAsyncAction {
public:
    static std::shared_ptr<FileDownload> create(std::string url, kit::Value dicParameters, kit::Value dataObject,
        std::weak_ptr<TFHttpAsyncActionDelegate> delegate);
    FileDownload(Private, std::string url, kit::Value dicParameters, std::weak_ptr<TFHttpAsyncActionDelegate> delegate);

    // 0 JSON, 1 image, 2 voice clip, 3 video, 4 zip archive.
    void setDownloadType(int32_t type) { m_downloadType = type; }

    // Where the file of the current type goes; nothing for JSON or a key that is no file name.
    std::optional<std::filesystem::path> filePath() const;
    // Reports a file already stored at once; otherwise sends the request.
    void startDownload();

private:
    void connectionDidReceiveResponse(kit::UrlConnection& connection, const kit::UrlResponse& response) override;
    void connectionDidFinishLoading(kit::UrlConnection& connection) override;
    void storeFile(std::string_view bytes);

    int32_t m_downloadType = 0;
};

} // namespace zelmora
