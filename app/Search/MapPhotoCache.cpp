/*
 * Fetches avatars on demand and keeps them in memory by uid. A lookup that misses starts a
 * download under a fresh tag; the answer brings that tag back, and m_uidsByTag turns it into the
 * uid under which the image is stored and the delegate told. m_avatarLock covers the avatar map
 * alone.
 */
#include "Search/MapPhotoCache.h"

namespace zelmora {

std::shared_ptr<MapPhotoCache> MapPhotoCache::create()
{
    return std::make_shared<MapPhotoCache>(Private {});
}

MapPhotoCache::~MapPhotoCache()
{
    cancelImageDownloadActions();
}

std::shared_ptr<kit::ui::Image> MapPhotoCache::cachedAvatarForUid(const std::string& uid)
{
    {
        std::lock_guard lock(m_avatarLock);
        if (auto found = m_mapAvatarCache.find(uid); found != m_mapAvatarCache.end())
            return found->second;
    }
    // Called after the lock is released: std::mutex is not recursive, and an answer given within
    // startDownload would take it again.
    downLoadImageForUid(uid);
    return nullptr;
}

void MapPhotoCache::downLoadImageForUid(const std::string& uid)
{
    auto datasource = m_datasource.lock();
    auto url = datasource ? datasource->photoUrlForUid(uid) : std::nullopt;
    // A uid stays in this map after its download has answered, so an answer without an image is
    // not asked for again before a flush.
    if (!url || url->empty() || m_imageDownloadsInProgress.contains(uid))
        return;
    auto downloader = ImageDownloader::create();
    uint32_t tag = m_nextTag++;
    m_uidsByTag[tag] = uid;
    downloader->setTag(tag);
    downloader->setCoveredSize(m_drawnSize);
    downloader->setDelegate(std::static_pointer_cast<ImageDownloaderDelegate>(sharedSelf<MapPhotoCache>()));
    // Entered before startDownload, so that an answer given at once finds its tag and entry.
    m_imageDownloadsInProgress.emplace(uid, downloader);
    downloader->startDownload(*url);
}

std::optional<std::string> MapPhotoCache::uidOfTag(uint32_t tag) const
{
    auto found = m_uidsByTag.find(tag);
    if (found == m_uidsByTag.end())
        return std::nullopt;
    return found->second;
}

void MapPhotoCache::appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag)
{
    auto uid = uidOfTag(tag);
    if (!uid)
        return; // A download of a result flushed since.
    if (image) {
        std::lock_guard lock(m_avatarLock);
        m_mapAvatarCache[*uid] = image;
    }
    if (auto delegate = m_delegate.lock())
        delegate->imageDidCached(*uid);
}

void MapPhotoCache::appImageLoadFailedWithTag(const std::string& error, uint32_t tag)
{
    auto uid = uidOfTag(tag);
    if (!uid)
        return;
    // Forgotten, so a pin made again for the member tries once more.
    m_imageDownloadsInProgress.erase(*uid);
    m_uidsByTag.erase(tag);
    // uid is a copy, still valid after both entries are erased.
    if (auto delegate = m_delegate.lock())
        delegate->imageCachedError(error, *uid);
}

void MapPhotoCache::flush()
{
    {
        std::lock_guard lock(m_avatarLock);
        m_mapAvatarCache.clear();
    }
    cancelImageDownloadActions();
}

void MapPhotoCache::cancelImageDownloadActions()
{
    // Moved out first, so that a downloader calling back while it is cancelled finds no tag and
    // cannot change the map the loop walks.
    auto downloads = std::move(m_imageDownloadsInProgress);
    m_imageDownloadsInProgress.clear();
    m_uidsByTag.clear();
    for (auto& [uid, downloader] : downloads)
        downloader->cancelDownload();
}

} // namespace zelmora
