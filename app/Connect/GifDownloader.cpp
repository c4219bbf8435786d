#include "Connect/GifDownloader.h"


namespace zelmora {

std::shared_ptr<GifDownloader> GifDownloader::create()
{
    return std::make_shared<GifDownloader>(Private {});
}

GifDownloader::GifDownloader(Private)
    : AnimatedImageDownloader(Private {})
{
}

void GifDownloader::cancelDownload()
{
    m_gifDelegate.reset();
    ImageDownloader::cancelDownload();
}

// The manager chose the name (the MD5 of the URL's path, or of the whole URL for emoticons).
std::string GifDownloader::cacheFileNameFor(const kit::Url&)
{
    return fileName();
}

void GifDownloader::imageDidDecode(const ImageFrames& frames)
{
    keepFrames(frames);
    if (auto delegate = m_gifDelegate.lock())
        delegate->gifDownloaderDidLoadImagesAry(*this, imagesAry(), duration());
}

void GifDownloader::notifyFailure(const std::string&)
{
    if (auto delegate = m_gifDelegate.lock())
        delegate->gifDownloaderLoadFailed(*this, "");
}

} // namespace zelmora
