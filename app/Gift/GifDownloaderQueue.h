#pragma once

// A gift screen's animated-picture downloads. One download runs per task key (the identifier, or
// the tag written "%d", so identifier "5" and tag 5 are one task); a second add for a running key is
// ignored and the running download answers. Every picture delivered is kept in memory for the
// queue's life under its cache file name (the MD5 of the address path, so addresses that differ
// only in host or query share one picture), and a later add for it answers at once, inside the add.
// A download that fails (an empty reply included) is reported and its key freed, so a later add
// tries again. Main thread only; decoding runs on the downloaders' global queue.

#include "Connect/GifDownloader.h"
#include "Gift/GifDownloaderQueueDelegate.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace zelmora {

class GifDownloaderQueue final : public GifDownloaderDelegate, public std::enable_shared_from_this<GifDownloaderQueue> {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<GifDownloaderQueue> initWithDelegate(std::weak_ptr<GifDownloaderQueueDelegate> delegate);
    explicit GifDownloaderQueue(Private, std::weak_ptr<GifDownloaderQueueDelegate> delegate);
    ~GifDownloaderQueue() override;

    void addTaskWithIdentifier(const std::string& identifier, const std::string& urlString);
    void addTaskWithTag(uint32_t tag, const std::string& urlString);
    void addChatEmTaskWithIdentifier(const std::string& identifier, const std::string& urlString);
    // Cancels every download, stops reporting and forgets the pictures kept in memory.
    void stopAllTasks();

    void gifDownloaderDidLoadImagesAry(GifDownloader& downloader, const ImageList& images,
        double withDuration) override;
    void gifDownloaderLoadFailed(GifDownloader& downloader, const std::string& error) override;
    void setDelegate(std::weak_ptr<GifDownloaderQueueDelegate> delegate) { m_delegate = std::move(delegate); }

    // The cache file name of a picture address: the MD5 of its path, or of the whole text for emoticons.
    static std::string fileNameFor(const std::string& urlString, bool wholeAddress);

private:
    enum class Kind { Tag, Identifier, Emoticon };
    void addTask(Kind kind, uint32_t tag, const std::string& identifier, const std::string& urlString);
    static std::string taskKeyOf(const GifDownloader& downloader);
    std::shared_ptr<GifDownloader> takeTask(const GifDownloader& downloader);

    std::weak_ptr<GifDownloaderQueueDelegate> m_delegate;
    std::map<std::string, ImageList> m_imagesAryDict;
    std::map<std::string, std::string> m_durDict; // "%f" texts, six decimals.
    std::map<std::string, std::shared_ptr<GifDownloader>> m_downloaderDict;
};

} // namespace zelmora
