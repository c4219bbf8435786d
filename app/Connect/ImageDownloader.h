#pragma once

// Downloads one image URL into the shared image cache (Connect/ImageCache.h) and hands the decoded
// image to a delegate by tag or by table index path, with progress. A cached file answers without
// a network load. Reading and decoding run on the global queue; every callback comes on the main
// run loop, a failure for an empty URL text at once, everything else after the call has returned.
//
// A reply that is not an image (an error status, an empty body, bytes that do not decode) is
// reported as a failure and never cached. A cached file that does not decode is deleted and the
// image downloaded again.
//
// Pictures come no larger than a screen can show them (ImageFrames::Fitting), and already resized
// for callers that give a final size, so that no picture work is left for the main thread.
//
// Also the base of the animated-image downloaders, which decode every frame instead of the first.

#include "Connect/DownloadReply.h"
#include "Connect/ImageFrames.h"
#include "kit/foundation/Object.h"
#include "kit/net/UrlConnection.h"
#include "kit/ui/IndexPath.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace kit::ui {
class Image;
}

namespace zelmora {

class ImageDownloader;

// Every operation is optional. Of a result or a failure the tag variant is called when the delegate
// overrides it, and only otherwise the index-path variant.
class ImageDownloaderDelegate {
public:
    virtual ~ImageDownloaderDelegate() = default;
    virtual void appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag);
    virtual void appImageDidLoadWithIndexPath(const std::shared_ptr<kit::ui::Image>&, kit::ui::IndexPath) { }
    virtual void appImageLoadFailedWithTag(const std::string& error, uint32_t tag);
    virtual void appImageLoadFailedWithIndexPath(const std::string&, kit::ui::IndexPath) { }
    virtual void appImageRecived(uint32_t /*tag*/, float /*withProgress*/) { }

private:
    friend class ImageDownloader;
    bool m_tagVariantMissing = false; // Set by the default tag variants, so the downloader falls back.
};

class ImageDownloader : public kit::Object, public kit::UrlConnectionDelegate {
protected:
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<ImageDownloader> create();
    explicit ImageDownloader(Private);
    ~ImageDownloader() override;

    // The cache folder from the caches directory, created when missing (what create() already does).
    void initCache();
    void startDownload(const std::string& urlText);
    // Fetches `urlText` but keeps it in the cache under the name of `withOriginalImageUrl`, so a
    // resized picture stands in for the full one.
    void startDownload(const std::string& urlText, const std::string& withOriginalImageUrl);
    virtual void downLoadImage(const kit::Url& url);
    // The picture arrives as rvk_imageByResizingToSize(image, size, preserveAspectRatio, trimToFit)
    // would give it, resized where it decodes.
    void setFinalSize(kit::ui::Size size, bool preserveAspectRatio = true, bool trimToFit = true);
    // Without a final size: the picture arrives decoded no larger than covering `size` needs, its
    // shape kept (ImageFrames::Fitting::covered).
    void setCoveredSize(kit::ui::Size size) { m_fitting.covered = size; }
    // Otherwise: the picture arrives as an image view of `size` showing it in `mode` keeps it, for
    // an owner that holds the picture beside such a view (ImageFrames::Fitting::shownIn).
    void setShownIn(kit::ui::Size size, kit::ui::ContentMode mode)
    {
        m_fitting.shownIn = size;
        m_fitting.shownMode = mode;
    }
    // Forgets the delegate and stops the load; no callback follows.
    virtual void cancelDownload();
    // Empties the cache folder (deletes it and, when that worked, creates it again).
    void clearCache();

    uint32_t tag() const { return m_tag; }
    void setTag(uint32_t tag) { m_tag = tag; }
    void setIndexPath(kit::ui::IndexPath indexPath) { m_indexPath = indexPath; }
    void setDelegate(std::weak_ptr<ImageDownloaderDelegate> delegate) { m_delegate = std::move(delegate); }
    void setDataPath(std::filesystem::path dataPath) { m_dataPath = std::move(dataPath); }
    void setFilePath(std::filesystem::path filePath) { m_filePath = std::move(filePath); }

    void connectionDidReceiveResponse(kit::UrlConnection&, const kit::UrlResponse& response) override;
    void connectionDidReceiveData(kit::UrlConnection&, std::string_view data) override;
    void connectionDidFinishLoading(kit::UrlConnection&) override;
    void connectionDidFailWithError(kit::UrlConnection&, const kit::Error& error) override;

protected:
    // What the subclasses change: how much of a file to decode, how the cache file is named, and
    // whom the result or failure goes to.
    virtual ImageFrames::Extent decodingExtent() const { return ImageFrames::Extent::FirstFrame; }
    virtual std::string cacheFileNameFor(const kit::Url& url);
    virtual void imageDidDecode(const ImageFrames& frames);
    virtual void notifyFailure(const std::string& error);

    void notifyImage(const std::shared_ptr<kit::ui::Image>& image);
    void stopConnection();

private:
    void loadCachedFile(const kit::Url& url);
    void decodeDownload(std::string bytes);
    ImageFrames::Fitting fitting() const;
    void cachedFileDidDecode(const kit::Url& url, const ImageFrames& frames);
    void downloadDidDecode(const ImageFrames& frames);

    uint32_t m_tag = 0;
    kit::ui::IndexPath m_indexPath;
    std::weak_ptr<ImageDownloaderDelegate> m_delegate;
    std::filesystem::path m_dataPath;
    std::filesystem::path m_filePath;
    ImageFrames::Fitting m_fitting;
    DownloadReply m_reply;
    std::shared_ptr<kit::UrlConnection> m_imageConnection;
    uint64_t m_generation = 0; // Results of work started before a later start or a cancel are dropped.
};

} // namespace zelmora
