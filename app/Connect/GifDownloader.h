#pragma once

// The animated-image downloader of the gift download manager: the manager names the cache file
// (fileName) and keeps the task's URL, identifier and keying; the downloader fetches the file when it
// is not cached, decodes every frame on the global queue and answers the manager with itself on the
// main run loop. Failures carry no text.

#include "Connect/ImageDownloader.h"

#include <string>

namespace zelmora {

class GifDownloader;

class GifDownloaderDelegate {
public:
    virtual ~GifDownloaderDelegate() = default;
    virtual void gifDownloaderDidLoadImagesAry(GifDownloader& downloader, const ImageList& images, double withDuration) = 0;
    virtual void gifDownloaderLoadFailed(GifDownloader& downloader, const std::string& error) = 0;
};

class GifDownloader final : public ImageDownloader {
public:
    static std::shared_ptr<GifDownloader> create();
    explicit GifDownloader(Private);

    // YES also moves the cache to the documents folder "Emoticon"; NO leaves the folder as it is.
    void setIsEm(bool isEm);
    bool isEm() const { return m_isEm; }
    // Forgets the gif delegate and stops the load.
    void cancelDownload() override;
    // Decodes `bytes` into imagesAry and duration; no bytes leave both as they are.
    void animatedGIFWithData(std::string_view bytes);

    std::shared_ptr<GifDownloaderDelegate> gifDelegate() const { return m_gifDelegate.lock(); }
    void setGifDelegate(std::weak_ptr<GifDownloaderDelegate> delegate) { m_gifDelegate = std::move(delegate); }
    const ImageList& imagesAry() const { return m_imagesAry; }
    double duration() const { return m_duration; }
    const std::string& identifier() const { return m_identifier; }
    void setIdentifier(std::string identifier) { m_identifier = std::move(identifier); }
    const std::string& fileName() const { return m_fileName; }
    void setFileName(std::string fileName) { m_fileName = std::move(fileName); }
    const std::string& gifUrl() const { return m_gifUrl; }
    void setGifUrl(std::string gifUrl) { m_gifUrl = std::move(gifUrl); }
    bool isIdentifier() const { return m_isIdentifier; }
    void setIsIdentifier(bool isIdentifier) { m_isIdentifier = isIdentifier; }

protected:
    ImageFrames::Extent decodingExtent() const override { return ImageFrames::Extent::AllFrames; }
    std::string cacheFileNameFor(const kit::Url& url) override;
    void imageDidDecode(const ImageFrames& frames) override;
    void notifyFailure(const std::string& error) override;

private:
    bool m_isEm = false;
    std::weak_ptr<GifDownloaderDelegate> m_gifDelegate;
    ImageList m_imagesAry;
    double m_duration = 0;
    std::string m_identifier;
    std::string m_fileName;
    std::string m_gifUrl;
    bool m_isIdentifier = false;
};

} // namespace zelmora
