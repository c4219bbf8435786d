/*
 * Runs animated-picture downloads and reports each result to a delegate held weakly. The three
 * public add methods meet in addTask, which rejects empty input, ignores a key already running,
 * answers from memory when it can and otherwise starts a downloader. A finished downloader comes
 * back through one of two callbacks, which free its key first and report second. The frames and
 * durations live in two maps under the same file name and count as kept only when both have an
 * entry.
 */
#include "Gift/GifDownloaderQueue.h"

#include "Connect/ImageCache.h"

#include "kit/foundation/Digest.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Value.h"

namespace zelmora {

namespace {

constexpr const char* kNoUrl = "no url";

} // namespace

std::shared_ptr<GifDownloaderQueue> GifDownloaderQueue::initWithDelegate(
    std::weak_ptr<GifDownloaderQueueDelegate> delegate)
{
    return std::make_shared<GifDownloaderQueue>(Private {}, std::move(delegate));
}

GifDownloaderQueue::GifDownloaderQueue(Private, std::weak_ptr<GifDownloaderQueueDelegate> delegate)
    : m_delegate(std::move(delegate))
{
}

GifDownloaderQueue::~GifDownloaderQueue()
{
    stopAllTasks();
}

std::string GifDownloaderQueue::fileNameFor(const std::string& urlString, bool wholeAddress)
{
    if (!wholeAddress) {
        if (auto url = kit::Url::parse(urlString))
            return ImageCache::fileNameForUrl(*url);
    }
    // Also reached when the address cannot be parsed, so a malformed address still gets a stable
    // name.
    return kit::digest::md5Hex(urlString);
}

void GifDownloaderQueue::addTaskWithIdentifier(const std::string& identifier, const std::string& urlString)
{
    addTask(Kind::Identifier, 0, identifier, urlString);
}

void GifDownloaderQueue::addTaskWithTag(uint32_t tag, const std::string& urlString)
{
    addTask(Kind::Tag, tag, {}, urlString);
}

void GifDownloaderQueue::addChatEmTaskWithIdentifier(const std::string& identifier, const std::string& urlString)
{
    addTask(Kind::Emoticon, 0, identifier, urlString);
}

void GifDownloaderQueue::addTask(Kind kind, uint32_t tag, const std::string& identifier, const std::string& urlString)
{
    bool byIdentifier = kind != Kind::Tag;
    if (urlString.empty() || (byIdentifier && identifier.empty())) {
        // Rejected input is reported inside the add call, with an empty error text for identifier
        // and emoticon tasks and "no url" for tag tasks.
        if (auto delegate = m_delegate.lock())
            delegate->failedTaskWithTag(tag, identifier, urlString, byIdentifier ? "" : kNoUrl);
        return;
    }
    // This must give the same key as taskKeyOf, or a finished task would not be found and its key
    // would stay taken.
    std::string key = byIdentifier ? identifier : std::to_string(tag);
    if (m_downloaderDict.count(key))
        return;
    std::string fileName = fileNameFor(urlString, kind == Kind::Emoticon);
    auto kept = m_imagesAryDict.find(fileName);
    auto keptDuration = m_durDict.find(fileName);
    if (kept != m_imagesAryDict.end() && keptDuration != m_durDict.end()) {
        if (auto delegate = m_delegate.lock())
            delegate->doneTaskWithTag(tag, identifier, urlString, kept->second,
                kit::doubleValueOfText(keptDuration->second));
        return;
    }
    auto downloader = GifDownloader::create();
    downloader->setTag(tag);
    downloader->setIdentifier(identifier);
    downloader->setIsIdentifier(byIdentifier);
    if (kind == Kind::Emoticon)
        downloader->setIsEm(true);
    // weak_from_this works only on an object owned by a shared_ptr; the Private constructor
    // argument makes initWithDelegate the way to get one.
    downloader->setGifDelegate(weak_from_this());
    downloader->setFileName(fileName);
    downloader->setGifUrl(urlString);
    // The task is recorded before it starts, so even a download that reports at once is found by
    // takeTask. The fields are set earlier for the same reason: the callbacks read them back.
    m_downloaderDict[key] = downloader;
    downloader->startDownload(urlString);
}

std::string GifDownloaderQueue::taskKeyOf(const GifDownloader& downloader)
{
    return downloader.isIdentifier() ? downloader.identifier() : std::to_string(downloader.tag());
}

// Hands the map's reference to the caller, who must hold it while using `downloader`; the map may
// have held the last one.
std::shared_ptr<GifDownloader> GifDownloaderQueue::takeTask(const GifDownloader& downloader)
{
    auto running = m_downloaderDict.find(taskKeyOf(downloader));
    if (running == m_downloaderDict.end())
        return nullptr;
    auto taken = running->second;
    m_downloaderDict.erase(running);
    return taken;
}

void GifDownloaderQueue::gifDownloaderDidLoadImagesAry(GifDownloader& downloader, const ImageList& images,
    double withDuration)
{
    auto keepAlive = takeTask(downloader); // Freed before the report, which may add the address again.
    const auto& fileName = downloader.fileName();
    auto kept = m_imagesAryDict.find(fileName);
    auto keptDuration = m_durDict.find(fileName);
    ImageList frames = images;
    // The duration takes the same route through text on the first report as on later ones:
    // 0.1234567 is stored as "0.123457" and reported as 0.123457 both times.
    std::string durationText = kit::format("%f", withDuration);
    // Two tasks with different keys can load one picture at the same time, for example tags 3 and
    // 7 with the same path. The first to finish is stored, and the second reports those stored
    // frames instead of its own.
    if (kept != m_imagesAryDict.end() && keptDuration != m_durDict.end()) {
        frames = kept->second;
        durationText = keptDuration->second;
    } else {
        m_imagesAryDict[fileName] = images;
        m_durDict[fileName] = durationText;
    }
    uint32_t tag = downloader.tag();
    std::string identifier = downloader.isIdentifier() ? downloader.identifier() : std::string();
    std::string url = downloader.gifUrl();
    if (auto delegate = m_delegate.lock())
        delegate->doneTaskWithTag(tag, identifier, url, frames, kit::doubleValueOfText(durationText));
}

void GifDownloaderQueue::gifDownloaderLoadFailed(GifDownloader& downloader, const std::string& error)
{
    auto keepAlive = takeTask(downloader);
    uint32_t tag = downloader.tag();
    std::string identifier = downloader.isIdentifier() ? downloader.identifier() : std::string();
    std::string url = downloader.gifUrl();
    if (auto delegate = m_delegate.lock())
        delegate->failedTaskWithTag(tag, identifier, url, error);
}

void GifDownloaderQueue::stopAllTasks()
{
    // The map is emptied before cancelling, so a callback made during cancelDownload cannot change
    // the map being looped over.
    auto running = std::move(m_downloaderDict);
    m_downloaderDict.clear();
    for (auto& [key, downloader] : running)
        downloader->cancelDownload();
    // The queue can still take tasks after this, but reports to nobody until setDelegate is
    // called.
    m_delegate.reset();
    m_imagesAryDict.clear();
    m_durDict.clear();
}

} // namespace zelmora
