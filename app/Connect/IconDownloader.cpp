/*
 * Loads the avatar of m_userInfo, brings it to row size on a worker and puts it on the member
 * before the delegate is told. startDownload() notes the address and takes either the cached file
 * or a connection; both ways decode through decodeInBackground() and come back to a step that
 * checks the address again. Decodes and delayed answers carry the m_generation they began with,
 * and cancelDownload() raises it, so results of an earlier load are dropped. The member has to be
 * set before the start, or the load fails.
 */
#include "Connect/IconDownloader.h"

#include "Connect/DecodeInBackground.h"
#include "Connect/DownloadConnectionRelay.h"
#include "Connect/ImageCache.h"
#include "Extends/UIImage+Filter.h"
#include "Modal/UserInfo.h"
#include "kit/foundation/FileManager.h"
#include "kit/media/Image.h"
#include "kit/media/ImageContext.h"
#include "kit/media/ImageResampler.h"

namespace zelmora {

namespace {

// A cached avatar still answers through the run loop, so a list screen that stores the downloader
// after starting it never meets the answer first.
constexpr double kCachedAnswerDelay = 0.1;
constexpr double kLockedBlurLevel = 3.0;

const kit::ui::Rect kAvatarRect(0, 0, IconDownloader::kAvatarWidth, IconDownloader::kAvatarHeight);

} // namespace

std::shared_ptr<IconDownloader> IconDownloader::create()
{
    return std::make_shared<IconDownloader>(Private {});
}

IconDownloader::IconDownloader(Private)
    : m_dataPath(ImageCache::directory())
{
}

IconDownloader::~IconDownloader()
{
    cancelDownload();
}

void IconDownloader::initCache()
{
    m_dataPath = ImageCache::directory();
}

void IconDownloader::clearCache()
{
    ImageCache::clearFolder(m_dataPath);
}

void IconDownloader::startDownload()
{
    // Raises m_generation too, so a decode still running for the previous address can no longer
    // answer once the fields below are overwritten.
    cancelDownload();
    m_avatarAddress = m_userInfo ? m_userInfo->avatarURL : std::string();
    m_avatarUrl = kit::Url::parse(m_avatarAddress);
    // Even with a delay of 0 the failure goes through the run loop, so a caller hears it the same
    // way as a cached answer.
    if (!m_avatarUrl)
        return answerLater(0, &IconDownloader::imageLoadFail);
    m_filePath = m_dataPath / ImageCache::fileNameForUrl(*m_avatarUrl);
    if (kit::FileManager::fileExists(m_filePath))
        return loadCachedAvatar();
    downLoadImage();
}

void IconDownloader::downLoadImage()
{
    // Also reached from cachedAvatarDidDecode() within the same load, so the generation stays as
    // it is and only the connection and the reply are started afresh.
    stopConnection();
    m_reply.reset();
    if (!m_avatarUrl)
        return answerLater(0, &IconDownloader::imageLoadFail);
    m_imageConnection = DownloadConnectionRelay::start(*m_avatarUrl, weakSelf<IconDownloader>());
}

void IconDownloader::cancelDownload()
{
    stopConnection();
    ++m_generation;
    if (m_pendingAnswer)
        kit::RunLoop::main().cancel(*m_pendingAnswer);
    m_pendingAnswer.reset();
}

std::shared_ptr<kit::ui::Image> IconDownloader::blurAndMaskWith(const std::shared_ptr<kit::ui::Image>& image)
{
    // The mask is drawn last so that it lies over the blurred picture. Without an image the result
    // is the mask alone.
    kit::ui::ImageContext context(kAvatarRect.size, false, 1);
    if (image)
        context.drawImage(*blurryImageWithLevel(*image, kLockedBlurLevel), kAvatarRect);
    context.drawImage(*kit::ui::Image::imageNamed("avater-mask-lock"), kAvatarRect);
    return context.takeImage();
}

std::shared_ptr<kit::ui::Image> IconDownloader::avatarImageWithData(std::string_view bytes)
{
    constexpr int width = static_cast<int>(kAvatarWidth), height = static_cast<int>(kAvatarHeight);
    auto image = kit::ui::Image::reducedImageWithData(bytes, width, height);
    // Reducing may leave another size. A 200 x 200 picture, for example, ends as 110 x 135 through
    // the scaling below and loses its proportions.
    if (!image || image->size() == kAvatarRect.size)
        return image;
    return kit::media::ImageResampler::scaled(*image, width, height);
}

void IconDownloader::updateUserAvatar(std::shared_ptr<kit::ui::Image> image)
{
    if (!m_userInfo)
        return;
    m_userInfo->avatarImage = m_userInfo->isLocked ? blurAndMaskWith(image) : std::move(image);
}

void IconDownloader::imageDidLoad()
{
    if (auto delegate = m_delegate.lock())
        delegate->appImageDidLoad(m_indexPathInTableView);
}

void IconDownloader::imageLoadFail()
{
    if (auto delegate = m_delegate.lock())
        delegate->appImageLoadFail(m_indexPathInTableView);
}

void IconDownloader::connectionDidReceiveResponse(kit::UrlConnection&, const kit::UrlResponse& response)
{
    m_reply.receiveResponse(response);
}

void IconDownloader::connectionDidFinishLoading(kit::UrlConnection& connection)
{
    // The body is taken before m_imageConnection is released, since that may be the reference that
    // keeps `connection` alive.
    auto bytes = m_reply.takeBody(connection);
    m_imageConnection.reset();
    if (!bytes)
        return imageLoadFail();
    decodeDownload(std::move(*bytes));
}

void IconDownloader::connectionDidFailWithError(kit::UrlConnection&, const kit::Error&)
{
    m_imageConnection.reset();
    imageLoadFail();
}

void IconDownloader::loadCachedAvatar()
{
    // The path is copied because the worker must not read m_filePath, which a new start may change
    // meanwhile.
    auto read = [file = m_filePath]() -> std::shared_ptr<kit::ui::Image> {
        auto bytes = kit::FileManager::readFile(file);
        return bytes.isError() ? nullptr : avatarImageWithData(bytes.value());
    };
    decodeInBackground(weakSelf<IconDownloader>(), std::move(read),
        [generation = m_generation](IconDownloader& self, std::shared_ptr<kit::ui::Image> image) {
            if (self.m_generation == generation)
                self.cachedAvatarDidDecode(std::move(image));
        });
}

// The member may have taken another avatar while the old one loaded (a list refreshed in place, the
// signed-in member's upload): that load starts over rather than put the old picture on it.
bool IconDownloader::avatarAddressChanged() const
{
    return m_userInfo && m_userInfo->avatarURL != m_avatarAddress;
}

void IconDownloader::cachedAvatarDidDecode(std::shared_ptr<kit::ui::Image> image)
{
    // Checked before the image, so that a load for an outdated address neither deletes a file nor
    // fetches the old picture again.
    if (avatarAddressChanged())
        return startDownload();
    if (!image) {
        // The broken file has to go first: saveIfAbsent() keeps a file that exists, so the fresh
        // bytes would otherwise never replace it.
        ImageCache::remove(m_filePath);
        return downLoadImage();
    }
    updateUserAvatar(std::move(image));
    answerLater(kCachedAnswerDelay, &IconDownloader::imageDidLoad);
}

void IconDownloader::decodeDownload(std::string bytes)
{
    // The worker does not look at the generation, so a load cancelled during the decode may still
    // leave its file in the cache; only its answer is dropped.
    auto work = [bytes = std::move(bytes), file = m_filePath] {
        auto image = avatarImageWithData(bytes);
        if (image)
            ImageCache::saveIfAbsent(file, bytes); // As received: other screens read the full picture.
        return image;
    };
    decodeInBackground(weakSelf<IconDownloader>(), std::move(work),
        [generation = m_generation](IconDownloader& self, std::shared_ptr<kit::ui::Image> image) {
            if (self.m_generation == generation)
                self.downloadDidDecode(std::move(image));
        });
}

void IconDownloader::downloadDidDecode(std::shared_ptr<kit::ui::Image> image)
{
    if (avatarAddressChanged())
        return startDownload();
    if (!image)
        return imageLoadFail();
    updateUserAvatar(std::move(image));
    imageDidLoad();
}

void IconDownloader::answerLater(double seconds, void (IconDownloader::*step)())
{
    auto answer = [weak = weakSelf<IconDownloader>(), step, generation = m_generation] {
        auto self = weak.lock();
        if (!self || self->m_generation != generation)
            return;
        // Emptied before the step runs: the delegate may start a new load from there, and its
        // pending answer would be lost if the field were reset afterwards.
        self->m_pendingAnswer.reset();
        ((*self).*step)();
    };
    m_pendingAnswer = kit::RunLoop::main().postAfter(seconds, std::move(answer));
}

void IconDownloader::stopConnection()
{
    if (m_imageConnection)
        m_imageConnection->cancel();
    m_imageConnection.reset();
}

} // namespace zelmora
