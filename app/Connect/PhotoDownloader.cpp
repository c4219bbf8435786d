/*
 * Loads one picture for a photo, from its cache file if there is one and otherwise from the
 * network, and decodes it in the background. startDownload() settles the address and the file
 * path, which the later steps share, so it has to run before downLoadImageFromNet() can fetch
 * anything. Both routes end in photoDidLoad() or notifyFailure(), but a cached file that cannot be
 * read or decoded first falls back to the network.
 */
#include "Connect/PhotoDownloader.h"

#include "Connect/DecodeInBackground.h"
#include "Connect/DownloadConnectionRelay.h"
#include "Connect/ImageCache.h"
#include "Connect/ImageFrames.h"
#include "Modal/Photo.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"

#include <algorithm>

namespace zelmora {

namespace {

// No larger than a screen shows it (see ImageFrames::Fitting): a photo page zooms the large ones.
std::shared_ptr<kit::ui::Image> decodePhoto(std::string_view bytes, const ImageFrames::Fitting& fitting)
{
    auto frames = ImageFrames::decode(bytes, ImageFrames::Extent::FirstFrame, fitting);
    // Null stands for bytes that are no picture; the cached route answers it with a new fetch, the
    // download route with a failure.
    return frames.empty() ? nullptr : frames.first();
}

} // namespace

std::shared_ptr<PhotoDownloader> PhotoDownloader::create()
{
    return std::make_shared<PhotoDownloader>(Private {});
}

PhotoDownloader::~PhotoDownloader()
{
    for (auto& operation : m_operationQueue) {
        // Detached before it is cancelled, so a report made during the cancel has no delegate to
        // reach.
        operation->setDelegate({});
        operation->cancel();
    }
    stopConnection();
}

void PhotoDownloader::startDownload()
{
    stopConnection();
    // Cleared first, so that without a photo the address of an earlier load is not used again.
    m_imagUrl.reset();
    if (m_userPhoto)
        m_imagUrl = kit::Url::parse(m_isDownLoadLarge ? m_userPhoto->largeUrlStr : m_userPhoto->smallUrlStr);
    if (!m_imagUrl)
        return failLater();
    // Set before the route is chosen, because a download saves to this path as well.
    m_filePath = ImageCache::directory() / ImageCache::fileNameForUrl(*m_imagUrl);
    if (kit::FileManager::fileExists(m_filePath))
        return readCachedFile();
    downLoadImageFromNet();
}

void PhotoDownloader::downLoadImageFromNet()
{
    // This is also reached from the file read and decode callbacks, when another connection may be
    // running by then. The reply is reset as well, so that counts from two loads do not mix.
    stopConnection();
    m_reply.reset();
    if (!m_imagUrl)
        return failLater();
    m_imageConnection = DownloadConnectionRelay::start(*m_imagUrl, weakSelf<PhotoDownloader>());
}

void PhotoDownloader::cancelDownload()
{
    stopConnection();
}

void PhotoDownloader::connectionDidReceiveResponse(kit::UrlConnection&, const kit::UrlResponse& response)
{
    m_reply.receiveResponse(response);
}

void PhotoDownloader::connectionDidReceiveData(kit::UrlConnection&, std::string_view data)
{
    auto progress = m_reply.received(data.size());
    if (!progress)
        return;
    if (auto delegate = m_delegate.lock())
        delegate->photoImageReveiveData(m_tag, *progress);
}

void PhotoDownloader::connectionDidFinishLoading(kit::UrlConnection& connection)
{
    // Only sizes were counted while data arrived; the body is taken with the help of the
    // connection, so this comes before the connection is let go.
    auto bytes = m_reply.takeBody(connection);
    m_imageConnection.reset();
    if (!bytes)
        return notifyFailure();
    decodeDownload(std::move(*bytes));
}

void PhotoDownloader::connectionDidFailWithError(kit::UrlConnection&, const kit::Error&)
{
    // Let go before the report, so a delegate that starts a new load from inside it does not have
    // its new connection dropped here.
    m_imageConnection.reset();
    notifyFailure();
}

void PhotoDownloader::getFileDataSucess(const std::string& data, int32_t)
{
    decodeCachedFile(data);
}

void PhotoDownloader::getFileDataFail(int32_t)
{
    // The file can vanish between the check in startDownload() and the read, so a failed read is
    // not yet a failed load.
    downLoadImageFromNet();
}

void PhotoDownloader::saveIconToFile(const std::filesystem::path& file, std::string_view bytes)
{
    ImageCache::saveIfAbsent(file, bytes);
}

void PhotoDownloader::readCachedFile()
{
    // Finished reads are cleared out here, when the next one begins. The rest stay listed so the
    // destructor can detach them.
    std::erase_if(m_operationQueue, [](const auto& operation) { return operation->isFinished(); });
    auto operation = FileOperation::create(m_filePath, m_tag, weakSelf<PhotoDownloader>());
    m_operationQueue.push_back(operation);
    operation->start();
}

void PhotoDownloader::decodeCachedFile(std::string bytes)
{
    decodeInBackground(
        weakSelf<PhotoDownloader>(),
        [bytes = std::move(bytes), fitting = ImageFrames::Fitting::forMainScreen()] {
            return decodePhoto(bytes, fitting);
        },
        [](PhotoDownloader& self, std::shared_ptr<kit::ui::Image> image) {
            self.cachedFileDidDecode(std::move(image));
        });
}

void PhotoDownloader::cachedFileDidDecode(std::shared_ptr<kit::ui::Image> image)
{
    if (image)
        return photoDidLoad(std::move(image));
    // The bad file has to go before the fetch, since saveIfAbsent() would leave it in place and
    // the next start would read it again.
    ImageCache::remove(m_filePath);
    downLoadImageFromNet();
}

void PhotoDownloader::decodeDownload(std::string bytes)
{
    // The path is copied because a later startDownload() may change m_filePath while the worker is
    // still busy.
    auto work = [bytes = std::move(bytes), file = m_filePath, fitting = ImageFrames::Fitting::forMainScreen()] {
        auto image = decodePhoto(bytes, fitting);
        // Only bytes that decoded are written, so a later start does not find an error page in the
        // cache.
        if (image)
            saveIconToFile(file, bytes);
        return image;
    };
    decodeInBackground(weakSelf<PhotoDownloader>(), std::move(work),
        [](PhotoDownloader& self, std::shared_ptr<kit::ui::Image> image) { self.downloadDidDecode(std::move(image)); });
}

void PhotoDownloader::downloadDidDecode(std::shared_ptr<kit::ui::Image> image)
{
    if (!image)
        return notifyFailure();
    photoDidLoad(std::move(image));
}

void PhotoDownloader::photoDidLoad(std::shared_ptr<kit::ui::Image> image)
{
    // The photo is filled before the delegate is told, so the delegate can use the image at once.
    // It is the photo set at this moment, which need not be the one set when the load began.
    if (m_userPhoto)
        m_userPhoto->photoImage = std::move(image);
    if (auto delegate = m_delegate.lock())
        delegate->photoImageDidLoad(m_tag);
}

void PhotoDownloader::notifyFailure()
{
    if (auto delegate = m_delegate.lock())
        delegate->photoImageLoadFail(m_tag);
}

// Not inside the caller's call: screens store the downloader after starting it.
void PhotoDownloader::failLater()
{
    // The posted call holds only a weak reference, so a downloader dropped before it runs reports
    // nothing.
    kit::RunLoop::main().post([weak = weakSelf<PhotoDownloader>()] {
        if (auto self = weak.lock())
            self->notifyFailure();
    });
}

void PhotoDownloader::stopConnection()
{
    if (m_imageConnection)
        m_imageConnection->cancel();
    m_imageConnection.reset();
}

} // namespace zelmora
