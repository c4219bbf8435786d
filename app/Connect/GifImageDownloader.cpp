/*
 * Names the cache file of an animated picture, keeps its decoded frames and hands them, or the
 * failure text, to a gif delegate held weakly.
 */
#include "Connect/GifImageDownloader.h"

#include "kit/foundation/Digest.h"

namespace zelmora {

std::shared_ptr<GifImageDownloader> GifImageDownloader::create()
{
    return std::make_shared<GifImageDownloader>(Private {});
}

GifImageDownloader::GifImageDownloader(Private)
    : AnimatedImageDownloader(Private {})
{
}

void GifImageDownloader::cancelDownload()
{
    m_gifDelegate.reset();
    ImageDownloader::cancelDownload();
}

std::string GifImageDownloader::cacheFileNameFor(const kit::Url& url)
{
    // The name is kept as well as returned, because imageDidDecode() sends fileName() along with
    // the frames. The base class asks for it at the start of a load, before any decoding begins.
    keepFileName(isEm() ? kit::digest::md5Hex(url.absoluteString()) : ImageDownloader::cacheFileNameFor(url));
    return fileName();
}

void GifImageDownloader::imageDidDecode(const ImageFrames& frames)
{
    keepFrames(frames);
    auto delegate = m_gifDelegate.lock();
    if (!delegate)
        return;
    delegate->gifImageDidLoadWithTag(imagesAry(), duration(), tag());
    delegate->gifImageDidLoadWithIdentifier(imagesAry(), duration(), identifier(), fileName());
}

void GifImageDownloader::notifyFailure(const std::string& error)
{
    auto delegate = m_gifDelegate.lock();
    if (!delegate)
        return;
    delegate->gifImageLoadFailedWithTag(error, tag());
    delegate->gifImageLoadFailedWithIdentifier(error, identifier());
}

} // namespace zelmora
