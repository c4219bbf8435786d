#include "Connect/PhotosCache.h"

#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/ui/Application.h"

#include <algorithm>
#include <vector>

namespace zelmora {

std::shared_ptr<PhotosCache> PhotosCache::create()
{
    auto cache = std::make_shared<PhotosCache>(Private {});
    cache->m_memoryWarning =
        kit::NotificationCenter::defaultCenter().addObserver(kit::ui::ApplicationDidReceiveMemoryWarningNotification,
            [weak = cache->weakSelf<PhotosCache>()](const kit::Notification&) {
                if (auto self = weak.lock())
                    self->dropPages();
            });
    return cache;
}

PhotosCache::~PhotosCache()
{
    cancelImageDownloadActions();
}

std::shared_ptr<kit::ui::Image> PhotosCache::getCachedImageForPageIndex(uint32_t index)
{
    std::lock_guard lock(m_pageCacheLock);
    auto cached = m_pageCache.find(index);
    return cached == m_pageCache.end() ? nullptr : cached->second;
}

std::shared_ptr<kit::ui::Image> PhotosCache::cachedImageForPageIndex(uint32_t index)
{
    if (auto image = getCachedImageForPageIndex(index))
        return image;
    kit::RunLoop::main().postAfter(kDelayedDownload, [weak = weakSelf<PhotosCache>(), index] {
        if (auto self = weak.lock())
            self->downLoadImageForPageIndex(index);
    });
    return nullptr;
}

void PhotosCache::cacheImageForPageIndex(uint32_t index)
{
    if (!getCachedImageForPageIndex(index))
        downLoadImageForPageIndex(index);
}

void PhotosCache::downLoadImageForPageIndex(uint32_t index)
{
    auto datasource = m_datasource.lock();
    auto url = datasource ? datasource->photoUrlAtIndex(index) : std::nullopt;
    if (!url || isDownloading(index))
        return;
    m_waitingDownloads[index] = std::move(*url);
    startNextDownload();
}

// A download that fails at once reports, and starts the next, from inside startDownload(): the loop
// then finds one in progress and leaves it.
void PhotosCache::startNextDownload()
{
    while (m_imageDownloadsInProgress.empty() && !m_waitingDownloads.empty()) {
        auto next = m_waitingDownloads.extract(m_waitingDownloads.begin());
        const uint32_t index = next.key();
        auto downloader = ImageDownloader::create();
        downloader->setTag(index);
        downloader->setDelegate(weakSelf<PhotosCache>());
        if (m_finalSize.width >= 1 && m_finalSize.height >= 1)
            downloader->setFinalSize(m_finalSize); // Resized where it decodes, not here.
        m_imageDownloadsInProgress[index] = downloader;
        downloader->startDownload(next.mapped());
    }
}

void PhotosCache::appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag)
{
    if (!image) {
        removeImageDownloadForKey(tag);
        return;
    }
    auto keepAlive = shared_from_this(); // A delegate may drop the cache from inside its report.
    {
        std::lock_guard lock(m_pageCacheLock);
        m_pageCache[tag] = image;
        keepWithinBudget(tag);
    }
    m_imageDownloadsInProgress.erase(tag);
    if (auto delegate = m_delegate.lock()) {
        delegate->imageDidCached(tag);
        delegate->imageDidCachedForPageIndex(image, tag);
    }
    startNextDownload();
}

void PhotosCache::appImageLoadFailedWithTag(const std::string& error, uint32_t tag)
{
    auto keepAlive = shared_from_this();
    removeImageDownloadForKey(tag);
    if (auto delegate = m_delegate.lock())
        delegate->imageCachedErrorForPageIndex(error, tag);
}

void PhotosCache::appImageRecived(uint32_t tag, float progress)
{
    if (auto delegate = m_delegate.lock())
        delegate->imageRecived(tag, progress);
}

namespace {

// The difference wraps for pages before `first`, so they lie outside as well as the later ones.
bool outsidePages(uint32_t index, uint32_t first, std::size_t count)
{
    return std::size_t(uint32_t(index - first)) >= count;
}

} // namespace

void PhotosCache::minimizeToPageIndex(uint32_t index)
{
    if (count() <= kTrimAbove)
        return;
    for (auto page : dropPagesOutside(index, kKeptPages))
        removeImageDownloadForKey(page);
}

void PhotosCache::keepOnlyPages(uint32_t first, std::size_t count)
{
    dropPagesOutside(first, count);
    // The waiting ones first: the one in progress, dropped, starts the next waiting.
    std::erase_if(m_waitingDownloads, [&](const auto& page) { return outsidePages(page.first, first, count); });
    std::vector<uint32_t> downloads;
    for (const auto& [index, download] : m_imageDownloadsInProgress) {
        if (outsidePages(index, first, count))
            downloads.push_back(index);
    }
    for (auto index : downloads)
        removeImageDownloadForKey(index);
}

std::vector<uint32_t> PhotosCache::dropPagesOutside(uint32_t first, std::size_t count)
{
    std::vector<uint32_t> dropped;
    std::lock_guard lock(m_pageCacheLock);
    std::erase_if(m_pageCache, [&](const auto& page) {
        const bool drop = outsidePages(page.first, first, count);
        if (drop)
            dropped.push_back(page.first);
        return drop;
    });
    return dropped;
}

// Called with the page table's lock held. A page whose image is also held elsewhere (a card still
// showing it) frees nothing when dropped and would have to be fetched again to be shown again: it
// neither counts nor goes. The newest page counts although its delivery still holds it; it goes
// only when it lies beyond the page shown next, as no card waits for it.
void PhotosCache::keepWithinBudget(uint32_t newest)
{
    const uint32_t kept = m_pageShownNext.value_or(newest);
    auto keptAlone = [newest](const auto& page) {
        return page.second && (page.first == newest || page.second.use_count() == 1);
    };
    auto mayGo = [&](const auto& page) {
        return page.first != kept && keptAlone(page) && (page.first != newest || newest > kept);
    };
    auto bytes = [&] {
        std::size_t total = 0;
        for (const auto& page : m_pageCache)
            total += keptAlone(page) ? page.second->byteCount() : 0;
        return total;
    };
    auto distance = [kept](uint32_t index) { return index > kept ? index - kept : kept - index; };
    while (bytes() > kByteBudget) {
        auto farthest = m_pageCache.end();
        for (auto page = m_pageCache.begin(); page != m_pageCache.end(); ++page) {
            if (mayGo(*page) && (farthest == m_pageCache.end() || distance(page->first) > distance(farthest->first)))
                farthest = page;
        }
        if (farthest == m_pageCache.end())
            return;
        m_pageCache.erase(farthest);
    }
}

void PhotosCache::dropPages()
{
    std::lock_guard lock(m_pageCacheLock);
    m_pageCache.clear();
}

void PhotosCache::flush()
{
    cancelImageDownloadActions();
    dropPages();
}

std::size_t PhotosCache::count()
{
    std::lock_guard lock(m_pageCacheLock);
    return m_pageCache.size();
}

void PhotosCache::cancelImageDownloadActions()
{
    m_waitingDownloads.clear();
    auto downloads = std::move(m_imageDownloadsInProgress);
    m_imageDownloadsInProgress.clear();
    for (auto& [index, downloader] : downloads)
        downloader->cancelDownload();
}

void PhotosCache::removeImageDownloadForKey(uint32_t index)
{
    m_waitingDownloads.erase(index);
    auto download = m_imageDownloadsInProgress.find(index);
    if (download == m_imageDownloadsInProgress.end())
        return;
    auto downloader = std::move(download->second);
    m_imageDownloadsInProgress.erase(download);
    downloader->cancelDownload();
    startNextDownload();
}

} // namespace zelmora
