#pragma once

// The avatars of one member map result, by uid text. A miss starts one download per uid (the
// address comes from the data source) and answers nothing yet; the delegate hears when it arrives,
// also when it arrived without an image, and when it failed, so a pin stops waiting for it. Each
// uid is downloaded once per result (a failed one may be asked for again): flush() drops the
// avatars and cancels what still loads.
// The downloader answers with a number, so each download takes the next tag and the tag leads back
// to the uid text as the reply wrote it: no text the member map can show is read as a number.
// Every read, write and clear of the avatars holds the cache's lock. A result holds dozens of
// avatars at once, so they arrive decoded no larger than the map draws them (setDrawnSize).

#include "Connect/ImageDownloader.h"
#include "Search/MapPhotosCacheDatasource.h"
#include "Search/MapPhotosCacheDelegate.h"

#include "kit/foundation/Object.h"
#include "kit/graphics/Geometry.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace kit::ui {
class Image;
}

namespace zelmora {

class MapPhotoCache : public kit::Object, public ImageDownloaderDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<MapPhotoCache> create();
    explicit MapPhotoCache(Private) { }
    ~MapPhotoCache() override;

    std::shared_ptr<kit::ui::Image> cachedAvatarForUid(const std::string& uid);
    void downLoadImageForUid(const std::string& uid);
    void flush();
    void cancelImageDownloadActions();

    void appImageDidLoadWithTag(const std::shared_ptr<kit::ui::Image>& image, uint32_t tag) override;
    void appImageLoadFailedWithTag(const std::string& error, uint32_t tag) override;

    void setDelegate(std::weak_ptr<MapPhotosCacheDelegate> delegate) { m_delegate = std::move(delegate); }
    void setDatasource(std::weak_ptr<MapPhotosCacheDatasource> datasource) { m_datasource = std::move(datasource); }
    // The largest box, in points, an avatar is drawn into; empty: avatars come as large as sent.
    void setDrawnSize(kit::ui::Size size) { m_drawnSize = size; }
    bool isDownloading(const std::string& uid) const { return m_imageDownloadsInProgress.contains(uid); }

private:
    std::optional<std::string> uidOfTag(uint32_t tag) const;

    std::mutex m_avatarLock;
    std::map<std::string, std::shared_ptr<kit::ui::Image>> m_mapAvatarCache;
    std::map<std::string, std::shared_ptr<ImageDownloader>> m_imageDownloadsInProgress;
    std::map<uint32_t, std::string> m_uidsByTag;
    uint32_t m_nextTag = 0;
    std::weak_ptr<MapPhotosCacheDelegate> m_delegate;
    std::weak_ptr<MapPhotosCacheDatasource> m_datasource;
    kit::ui::Size m_drawnSize;
};

} // namespace zelmora
