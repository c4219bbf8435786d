/*
 * Fetches a picture, decodes it on a worker and reports it to the delegate. startDownload() finds
 * the cache file, then decodes it or opens a connection; both ways end in imageDidDecode() or
 * notifyFailure(), which subclasses override to report in their own way. Starting and cancelling
 * raise m_generation, and a decode that began under another value is ignored. Empty or unusable
 * URLs are reported inside startDownload() itself, so a caller must be ready for the failure
 * before that call returns.
 */
#include "Connect/ImageDownloader.h"

#include "Common/ZelmoraLocalData.h"
#include "Connect/DecodeInBackground.h"
#include "Connect/DownloadConnectionRelay.h"
#include "Connect/ImageCache.h"
#include "kit/foundation/FileManager.h"
#include "kit/net/UrlError.h"

namespace zelmora {

namespace {

ImageFrames decodeFile(const std::filesystem::path& file, ImageFrames::Extent extent,
    const ImageFrames::Fitting& fitting)
{
    // An unreadable file gives empty frames just like one that is no image, so
    // cachedFileDidDecode() treats both alike.
    auto bytes = kit::FileManager::readFile(file);
    return bytes.isError() ? ImageFrames {} : ImageFrames::decode(bytes.value(), extent, fitting);
}

} // namespace

void ImageDownloaderDelegate::appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>&, uint32_t)
{
    // Reached only when the delegate does not override the tag variant, or calls this base body;
    // notifyImage() then turns to the index path variant.
    m_tagVariantMissing = true;
}

void ImageDownloaderDelegate::appImageLoadFailedWithTag(const std::string&, uint32_t)
{
    m_tagVariantMissing = true;
}

std::shared_ptr<ImageDownloader> ImageDownloader::create()
{
    return std::make_shared<ImageDownloader>(Private {});
}

ImageDownloader::ImageDownloader(Private)
    : m_dataPath(ImageCache::directory())
{
}

ImageDownloader::~ImageDownloader()
{
    // Decodes still running hold only a weak reference, so closing the connection is enough here.
    stopConnection();
}

void ImageDownloader::initCache()
{
    m_dataPath = ImageCache::directory();
}

void ImageDownloader::startDownload(const std::string& urlText)
{
    startDownload(urlText, urlText);
}

void ImageDownloader::startDownload(const std::string& urlText, const std::string& withOriginalImageUrl)
{
    stopConnection();
    ++m_generation;
    if (urlText.empty() || withOriginalImageUrl.empty())
        return notifyFailure("");
    auto url = kit::Url::parse(urlText);
    auto original = kit::Url::parse(withOriginalImageUrl);
    if (!url || !original)
        return notifyFailure(kit::describeUrlError(kit::UrlErrorCode::BadUrl));
    // The file is named after the original URL, while the bytes come from urlText. Loading
    // "/small/1.jpg" with the original "/full/1.jpg" stores the small picture under the MD5 of
    // "/full/1.jpg", so a later load with that original gets the small one from the cache.
    auto file = ZelmoraLocalData::safeFilePath(m_dataPath, cacheFileNameFor(*original));
    if (!file)
        return notifyFailure(kit::describeUrlError(kit::UrlErrorCode::BadUrl));
    m_filePath = *file;
    if (kit::FileManager::fileExists(m_filePath))
        return loadCachedFile(*url);
    downLoadImage(*url);
}

void ImageDownloader::downLoadImage(const kit::Url& url)
{
    stopConnection();
    m_reply.reset();
    m_imageConnection = DownloadConnectionRelay::start(url, weakSelf<ImageDownloader>());
}

void ImageDownloader::setFinalSize(kit::ui::Size size, bool preserveAspectRatio, bool trimToFit)
{
    m_fitting.finalSize = size;
    m_fitting.preserveAspectRatio = preserveAspectRatio;
    m_fitting.trimToFit = trimToFit;
}

void ImageDownloader::cancelDownload()
{
    // Dropped first, so nothing that happens while the connection stops can reach it. The
    // downloader needs a delegate again before a later start can report to one.
    m_delegate.reset();
    stopConnection();
    ++m_generation;
}

void ImageDownloader::clearCache()
{
    ImageCache::clearFolder(m_dataPath);
}

void ImageDownloader::connectionDidReceiveResponse(kit::UrlConnection&, const kit::UrlResponse& response)
{
    m_reply.receiveResponse(response);
}

void ImageDownloader::connectionDidReceiveData(kit::UrlConnection&, std::string_view data)
{
    // No value means there is no progress to tell, and the delegate is left alone.
    auto progress = m_reply.received(data.size());
    if (!progress)
        return;
    if (auto delegate = m_delegate.lock())
        delegate->appImageRecived(m_tag, *progress);
}

void ImageDownloader::connectionDidFinishLoading(kit::UrlConnection& connection)
{
    auto bytes = m_reply.takeBody(connection);
    m_imageConnection.reset();
    if (!bytes)
        return notifyFailure(kit::describeUrlError(kit::UrlErrorCode::BadServerResponse));
    decodeDownload(std::move(*bytes));
}

void ImageDownloader::connectionDidFailWithError(kit::UrlConnection&, const kit::Error& error)
{
    m_imageConnection.reset();
    notifyFailure(error.message);
}

std::string ImageDownloader::cacheFileNameFor(const kit::Url& url)
{
    return ImageCache::fileNameForUrl(url);
}

void ImageDownloader::imageDidDecode(const ImageFrames& frames)
{
    // A still picture needs just the first frame; subclasses for animated images override this
    // step and keep them all.
    notifyImage(frames.first());
}

void ImageDownloader::notifyImage(const std::shared_ptr<kit::ui::Image>& image)
{
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    // Cleared before each report, because the flag lives in the delegate and may still be set from
    // an earlier report or from another downloader that shares it.
    delegate->m_tagVariantMissing = false;
    delegate->appImageDidLoadWithTag(image, m_tag);
    if (delegate->m_tagVariantMissing)
        delegate->appImageDidLoadWithIndexPath(image, m_indexPath);
}

void ImageDownloader::notifyFailure(const std::string& error)
{
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    delegate->m_tagVariantMissing = false;
    delegate->appImageLoadFailedWithTag(error, m_tag);
    if (delegate->m_tagVariantMissing)
        delegate->appImageLoadFailedWithIndexPath(error, m_indexPath);
}

void ImageDownloader::loadCachedFile(const kit::Url& url)
{
    // The captures are copied here, before the worker runs, so later changes to the size or path
    // do not touch this decode. The URL travels along in case the file has to be fetched again.
    decodeInBackground(
        weakSelf<ImageDownloader>(),
        [file = m_filePath, extent = decodingExtent(), fit = fitting()] { return decodeFile(file, extent, fit); },
        [url, generation = m_generation](ImageDownloader& self, ImageFrames frames) {
            if (self.m_generation == generation)
                self.cachedFileDidDecode(url, frames);
        });
}

void ImageDownloader::cachedFileDidDecode(const kit::Url& url, const ImageFrames& frames)
{
    if (!frames.empty())
        return imageDidDecode(frames);
    // Without the removal, saveIfAbsent() would find the broken file and keep it, and every later
    // load would download again.
    ImageCache::remove(m_filePath);
    downLoadImage(url);
}

void ImageDownloader::decodeDownload(std::string bytes)
{
    auto work = [bytes = std::move(bytes), file = m_filePath, extent = decodingExtent(), fit = fitting()] {
        auto frames = ImageFrames::decode(bytes, extent, fit);
        // Only bytes that gave at least one frame are stored, exactly as received and not at the
        // fitted size.
        if (!frames.empty())
            ImageCache::saveIfAbsent(file, bytes);
        return frames;
    };
    decodeInBackground(weakSelf<ImageDownloader>(), std::move(work),
        [generation = m_generation](ImageDownloader& self, ImageFrames frames) {
            if (self.m_generation == generation)
                self.downloadDidDecode(frames);
        });
}

void ImageDownloader::downloadDidDecode(const ImageFrames& frames)
{
    if (frames.empty())
        return notifyFailure(kit::describeUrlError(kit::UrlErrorCode::BadServerResponse));
    imageDidDecode(frames);
}

ImageFrames::Fitting ImageDownloader::fitting() const
{
    // Works on a copy: m_fitting keeps what setFinalSize() put there, and the screen's pixels are
    // asked for anew at each decode.
    auto now = m_fitting;
    now.screen = kit::ui::KeptImage::ScreenPixels::main();
    return now;
}

void ImageDownloader::stopConnection()
{
    if (m_imageConnection)
        m_imageConnection->cancel();
    m_imageConnection.reset();
}

} // namespace zelmora
