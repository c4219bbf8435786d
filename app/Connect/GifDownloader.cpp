#include "Connect/GifDownloader.h"

#include "Common/ZelmoraLocalData.h"

namespace zelmora {

std::shared_ptr<GifDownloader> GifDownloader::create()
{
    return std::make_shared<GifDownloader>(Private {});
}

GifDownloader::GifDownloader(Private)
    : ImageDownloader(Private {})
{
}

void GifDownloader::setIsEm(bool isEm)
{
    m_isEm = isEm;
    if (isEm)
        setDataPath(ZelmoraLocalData::documentDirectoryPathWithName("Emoticon"));
}

void GifDownloader::cancelDownload()
{
    m_gifDelegate.reset();
    ImageDownloader::cancelDownload();
}

void GifDownloader::animatedGIFWithData(std::string_view bytes)
{
    if (bytes.empty())
        return;
    auto frames = ImageFrames::decode(bytes, ImageFrames::Extent::AllFrames);
    m_imagesAry = std::move(frames.images);
    m_duration = frames.duration;
}

// The manager chose the name (the MD5 of the URL's path, or of the whole URL for emoticons).
std::string GifDownloader::cacheFileNameFor(const kit::Url&)
{
    return m_fileName;
}

void GifDownloader::imageDidDecode(const ImageFrames& frames)
{
    m_imagesAry = frames.images;
    m_duration = frames.duration;
    if (auto delegate = m_gifDelegate.lock())
        delegate->gifDownloaderDidLoadImagesAry(*this, m_imagesAry, m_duration);
}

void GifDownloader::notifyFailure(const std::string&)
{
    if (auto delegate = m_gifDelegate.lock())
        delegate->gifDownloaderLoadFailed(*this, "");
}

} // namespace zelmora
