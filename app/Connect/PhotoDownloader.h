#pragma once

// Loads the small or the large picture of an album photo into the photo's photoImage. A cached file
// is read by a FileOperation off the main thread, and every picture is decoded on the global queue,
// no larger than a screen shows it (ImageFrames::Fitting); the delegate hears of the result, by
// tag, on the main run loop.
//
// A reply that is not an image (an error status, an empty body, bytes that do not decode) is
// reported as a failure and never cached; a cached file that does not decode is deleted and fetched
// again.

#include "Connect/DownloadReply.h"
#include "Connect/FileOperation.h"
#include "kit/foundation/Object.h"
#include "kit/net/UrlConnection.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {
class Image;
}

namespace zelmora {

struct Photo;

// Every operation is optional.
class PhotoDownloaderDelegate {
public:
    virtual ~PhotoDownloaderDelegate() = default;
    // The image is on the photo.
    virtual void photoImageDidLoad(int32_t /*tag*/) { }
    virtual void photoImageLoadFail(int32_t /*tag*/) { }
    virtual void photoImageReveiveData(int32_t /*tag*/, float /*withProgress*/) { }
};

class PhotoDownloader final : public kit::Object, public kit::UrlConnectionDelegate, public FileOperationDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<PhotoDownloader> create();
    explicit PhotoDownloader(Private) { }
    // Detaches and cancels the pending file reads and stops the load: nothing reports afterwards.
    ~PhotoDownloader() override;

    void startDownload();
    void downLoadImageFromNet();
    // Stops the load; the delegate stays, and a file read already under way still reports.
    void cancelDownload();

    const std::shared_ptr<Photo>& userPhoto() const { return m_userPhoto; }
    void setUserPhoto(std::shared_ptr<Photo> photo) { m_userPhoto = std::move(photo); }
    void setIsDownLoadLarge(bool large) { m_isDownLoadLarge = large; }
    // Kept for callers: the cache file is written in any case.
    void setIsNeedToSave(bool save) { m_isNeedToSave = save; }
    void setDelegate(std::weak_ptr<PhotoDownloaderDelegate> delegate) { m_delegate = std::move(delegate); }
    int32_t tag() const { return m_tag; }
    void setTag(int32_t tag) { m_tag = tag; }

    void connectionDidReceiveResponse(kit::UrlConnection&, const kit::UrlResponse& response) override;
    void connectionDidReceiveData(kit::UrlConnection&, std::string_view data) override;
    void connectionDidFinishLoading(kit::UrlConnection&) override;
    void connectionDidFailWithError(kit::UrlConnection&, const kit::Error&) override;

    void getFileDataSucess(const std::string& data, int32_t withTag) override;
    void getFileDataFail(int32_t tag) override;

private:
    // Writes the downloaded bytes when no file is there yet; on the decoding worker.
    static void saveIconToFile(const std::filesystem::path& file, std::string_view bytes);
    void readCachedFile();
    void decodeCachedFile(std::string bytes);
    void cachedFileDidDecode(std::shared_ptr<kit::ui::Image> image);
    void decodeDownload(std::string bytes);
    void downloadDidDecode(std::shared_ptr<kit::ui::Image> image);
    void photoDidLoad(std::shared_ptr<kit::ui::Image> image);
    void notifyFailure();
    void failLater();
    void stopConnection();

    std::shared_ptr<Photo> m_userPhoto;
    bool m_isDownLoadLarge = false;
    bool m_isNeedToSave = false;
    std::weak_ptr<PhotoDownloaderDelegate> m_delegate;
    int32_t m_tag = 0;
    std::optional<kit::Url> m_imagUrl;
    std::filesystem::path m_filePath;
    DownloadReply m_reply;
    std::shared_ptr<kit::UrlConnection> m_imageConnection;
    std::vector<std::shared_ptr<FileOperation>> m_operationQueue; // The file reads it started.
};

} // namespace zelmora
