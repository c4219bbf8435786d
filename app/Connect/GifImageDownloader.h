#pragma once

// Downloads an animated emoticon or gift picture, caches the file and decodes all its frames on the
// global queue; the frames and the time of one pass reach the delegate on the main run loop by tag
// and by identifier. Emoticons (isEm) are kept in the documents folder "Emoticon" under the MD5 of
// the whole URL text, other pictures in the image cache under the MD5 of the URL's path.

#include "Connect/AnimatedImageDownloader.h"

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

class GifImageDownloader final : public AnimatedImageDownloader {
public:
    static std::shared_ptr<GifImageDownloader> create();
    explicit GifImageDownloader(Private);

    // Forgets the gif delegate and stops the load.
    void cancelDownload() override;

    void setGifDelegate(std::weak_ptr<GifImageDownloaderDelegate> delegate) { m_gifDelegate = std::move(delegate); }

protected:
    std::string cacheFileNameFor(const kit::Url& url) override;
    void imageDidDecode(const ImageFrames& frames) override;
    void notifyFailure(const std::string& error) override;

private:
    std::weak_ptr<GifImageDownloaderDelegate> m_gifDelegate;
};

} // namespace zelmora
