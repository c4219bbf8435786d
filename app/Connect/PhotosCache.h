#pragma once

// The downloaded images of a paging view, by page index. The data source names each page's
// address; images are fetched once per page, optionally filled to `finalSize` (aspect kept,
// centred, the overhang cut, where they decode), and kept until minimizeToPageIndex() drops the pages outside the
// current one and the five after it, or flush() drops all. Full-screen pages are megabytes each,
// so the pages the cache alone keeps stay within a byte budget and all go on the platform's memory
// warning. Past the budget the farthest from the page the owner shows next go first, and that page
// stays; without one named, the newest page is it. A page dropped there is in the image cache's
// files: asked for again, it comes from them without a network load.
//
// One page is fetched at a time, the lowest waiting one next: each is decoded and filled to a
// full-screen picture of megabytes, so pages fetched together would hold several at once, and the
// pages a deck shows next are the lowest. A download that fails or answers without an image is
// unregistered, so the page can be asked for again. The page table has its own lock; delegate
// calls are made after it is released. Downloads and reports run on the main run loop.

#include "Connect/ImageDownloader.h"
#include "Connect/PhotosCacheDelegate.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Object.h"
#include "kit/graphics/Geometry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace zelmora {

class PhotosCache final : public kit::Object, public ImageDownloaderDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    // Pages beyond the current one that minimizeToPageIndex() keeps, and the count above which it trims.
    static constexpr uint32_t kKeptPages = 6;
    static constexpr std::size_t kTrimAbove = 5;
    static constexpr double kDelayedDownload = 0.1;
    // One full-card photo of a phone at scale 2 (640 x 1000 pixels, 2.5 MiB): the page a deck
    // shows next waits decoded; those after it wait in the image cache's files.
    static constexpr std::size_t kByteBudget = 3u << 20;

    static std::shared_ptr<PhotosCache> create();
    explicit PhotosCache(Private) { }
    ~PhotosCache() override;

    void setDelegate(std::weak_ptr<PhotosCacheDelegate> delegate) { m_delegate = std::move(delegate); }
    void setDatasource(std::weak_ptr<PhotosCacheDataSource> datasource) { m_datasource = std::move(datasource); }
    void setFinalSize(kit::ui::Size size) { m_finalSize = size; }
    void setCachePhotoSize(kit::ui::Size size) { setFinalSize(size); }
    // The page the owner shows next, which the budget keeps; the others it keeps go farthest first.
    void setPageShownNext(uint32_t index) { m_pageShownNext = index; }

    // The cached image; nothing is fetched.
    std::shared_ptr<kit::ui::Image> getCachedImageForPageIndex(uint32_t index);
    // The cached image; without one the page is fetched 0.1 s later and nothing is answered now.
    std::shared_ptr<kit::ui::Image> cachedImageForPageIndex(uint32_t index);
    // Fetches the page unless it is cached: now, or once the pages below it and the one being
    // fetched are done.
    void cacheImageForPageIndex(uint32_t index);
    void downLoadImageForPageIndex(uint32_t index);

    void minimizeToPageIndex(uint32_t index);
    // Drops the pages, and stops the downloads, outside [first, first + count).
    void keepOnlyPages(uint32_t first, std::size_t count);
    void flush();
    std::size_t count();
    void cancelImageDownloadActions();
    void removeImageDownloadForKey(uint32_t index);
    // Being fetched or waiting its turn.
    bool isDownloading(uint32_t index) const
    {
        return m_imageDownloadsInProgress.contains(index) || m_waitingDownloads.contains(index);
    }

    void appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag) override;
    void appImageLoadFailedWithTag(const std::string& error, uint32_t tag) override;
    void appImageRecived(uint32_t tag, float progress) override;

private:
    void keepWithinBudget(uint32_t newest);
    // Drops the cached pages outside [first, first + count) and answers their indexes.
    std::vector<uint32_t> dropPagesOutside(uint32_t first, std::size_t count);
    void dropPages();
    void startNextDownload();

    std::map<uint32_t, std::shared_ptr<kit::ui::Image>> m_pageCache;
    std::recursive_mutex m_pageCacheLock;
    std::map<uint32_t, std::shared_ptr<ImageDownloader>> m_imageDownloadsInProgress; // One at most.
    std::map<uint32_t, std::string> m_waitingDownloads;                              // Their addresses.
    std::weak_ptr<PhotosCacheDelegate> m_delegate;
    std::weak_ptr<PhotosCacheDataSource> m_datasource;
    kit::ui::Size m_finalSize;
    std::optional<uint32_t> m_pageShownNext;
    kit::ObserverToken m_memoryWarning; // Last: removed first when the cache goes away.
};

} // namespace zelmora
