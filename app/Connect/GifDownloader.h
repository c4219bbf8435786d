#pragma once

// The animated-image downloader of the gift download manager: the manager names the cache file
// (fileName) and keeps the task's URL, identifier and keying; the downloader fetches the file when it
// is not cached, decodes every frame on the global queue and answers the manager with itself on the
// main run loop. Failures carry no text.

#include "Connect/AnimatedImageDownloader.h"

#include <string>

namespace zelmora {

class GifDownloader;

class GifDownloaderDelegate {
public:
    virtual ~GifDownloaderDelegate() = default;
    virtual void gifDownloaderDidLoadImagesAry(GifDownloader& downloader, const ImageList& images, double withDuration) = 0;
    virtual void gifDownloaderLoadFailed(GifDownloader& downloader, const std::string& error) = 0;
};

class GifDownloader final : public AnimatedImageDownloader {
public:
    static std::shared_ptr<GifDownloader> create();
    explicit GifDownloader(Private);

    // Forgets the gif delegate and stops the load.
    void cancelDownload() override;

    void setGifDelegate(std::weak_ptr<GifDownloaderDelegate> delegate) { m_gifDelegate = std::move(delegate); }
    void setFileName(std::string fileName) { keepFileName(std::move(fileName)); }
    const std::string& gifUrl() const { return m_gifUrl; }
    void setGifUrl(std::string gifUrl) { m_gifUrl = std::move(gifUrl); }
    bool isIdentifier() const { return m_isIdentifier; }
    void setIsIdentifier(bool isIdentifier) { m_isIdentifier = isIdentifier; }

protected:
    std::string cacheFileNameFor(const kit::Url& url) override;
    void imageDidDecode(const ImageFrames& frames) override;
    void notifyFailure(const std::string& error) override;

private:
    std::weak_ptr<GifDownloaderDelegate> m_gifDelegate;
    std::string m_gifUrl;
    bool m_isIdentifier = false;
};

} // namespace zelmora
