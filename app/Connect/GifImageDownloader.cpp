#include "Connect/GifImageDownloader.h"

#include "Common/ZelmoraLocalData.h"
#include "kit/foundation/Digest.h"

namespace zelmora {

std::shared_ptr<GifImageDownloader> GifImageDownloader::create()
{
    return std::make_shared<GifImageDownloader>(Private {});
}

GifImageDownloader::GifImageDownloader(Private)
    : ImageDownloader(Private {})
{
}

void GifImageDownloader::setIsEm(bool isEm)
{
    m_isEm = isEm;
    if (isEm)
        setDataPath(ZelmoraLocalData::documentDirectoryPathWithName("Emoticon"));
}

void GifImageDownloader::cancelDownload()
{
    m_gifDelegate.reset();
    ImageDownloader::cancelDownload();
}

void GifImageDownloader::animatedGIFWithData(std::string_view bytes)
{
    if (bytes.empty())
        return;
    auto frames = ImageFrames::decode(bytes, ImageFrames::Extent::AllFrames);
    m_imagesAry = std::move(frames.images);
    m_duration = frames.duration;
}

std::string GifImageDownloader::cacheFileNameFor(const kit::Url& url)
{
    m_fileName = m_isEm ? kit::digest::md5Hex(url.absoluteString()) : ImageDownloader::cacheFileNameFor(url);
    return m_fileName;
}

void GifImageDownloader::imageDidDecode(const ImageFrames& frames)
{
    m_imagesAry = frames.images;
    m_duration = frames.duration;
    auto delegate = m_gifDelegate.lock();
    if (!delegate)
        return;
    delegate->gifImageDidLoadWithTag(m_imagesAry, m_duration, tag());
    delegate->gifImageDidLoadWithIdentifier(m_imagesAry, m_duration, m_identifier, m_fileName);
}

void GifImageDownloader::notifyFailure(const std::string& error)
{
    auto delegate = m_gifDelegate.lock();
    if (!delegate)
        return;
    delegate->gifImageLoadFailedWithTag(error, tag());
    delegate->gifImageLoadFailedWithIdentifier(error, m_identifier);
}

} // namespace zelmora
