#pragma once

// Downloads an animated emoticon or gift picture, caches the file and decodes all its frames on the
// global queue; the frames and the time of one pass reach the delegate on the main run loop by tag
// and by identifier. Emoticons (isEm) are kept in the documents folder "Emoticon" under the MD5 of
// the whole URL text, other pictures in the image cache under the MD5 of the URL's path.

#include "Connect/ImageDownloader.h"

#include <string>

namespace zelmora {

// Every operation is optional; a delegate that overrides both variants gets both, the tag one first.
class GifImageDownloaderDelegate {
public:
    virtual ~GifImageDownloaderDelegate() = default;
    virtual void gifImageDidLoadWithTag(const ImageList& /*images*/, double /*duration*/, uint32_t /*tag*/) { }
    virtual void gifImageLoadFailedWithTag(const std::string& /*error*/, uint32_t /*tag*/) { }
    virtual void gifImageDidLoadWithIdentifier(const ImageList& /*images*/, double /*duration*/,
        const std::string& /*identifier*/, const std::string& /*fileName*/) { }
    virtual void gifImageLoadFailedWithIdentifier(const std::string& /*error*/, const std::string& /*identifier*/) { }
};

class GifImageDownloader final : public ImageDownloader {
public:
    static std::shared_ptr<GifImageDownloader> create();
    explicit GifImageDownloader(Private);

    // YES also moves the cache to the documents folder "Emoticon"; NO leaves the folder as it is.
    void setIsEm(bool isEm);
    bool isEm() const { return m_isEm; }
    // Forgets the gif delegate and stops the load.
    void cancelDownload() override;
    // Decodes `bytes` into imagesAry and duration; no bytes leave both as they are.
    void animatedGIFWithData(std::string_view bytes);

    std::shared_ptr<GifImageDownloaderDelegate> gifDelegate() const { return m_gifDelegate.lock(); }
    void setGifDelegate(std::weak_ptr<GifImageDownloaderDelegate> delegate) { m_gifDelegate = std::move(delegate); }
    const ImageList& imagesAry() const { return m_imagesAry; }
    double duration() const { return m_duration; }
    const std::string& identifier() const { return m_identifier; }
    void setIdentifier(std::string identifier) { m_identifier = std::move(identifier); }
    const std::string& fileName() const { return m_fileName; }

protected:
    ImageFrames::Extent decodingExtent() const override { return ImageFrames::Extent::AllFrames; }
    std::string cacheFileNameFor(const kit::Url& url) override;
    void imageDidDecode(const ImageFrames& frames) override;
    void notifyFailure(const std::string& error) override;

private:
    bool m_isEm = false;
    std::weak_ptr<GifImageDownloaderDelegate> m_gifDelegate;
    ImageList m_imagesAry;
    double m_duration = 0;
    std::string m_identifier;
    std::string m_fileName;
};

} // namespace zelmora
