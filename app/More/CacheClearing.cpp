/*
 * Lists everything below the cache folders first and deletes it afterwards, so the total given to
 * the progress callback is fixed from the first step. start() wraps this work in a background task
 * that owns both callbacks, and hands the finish callback to the main run loop.
 */
#include "More/CacheClearing.h"

#include "Common/ZelmoraLocalData.h"
#include "Connect/ImageCache.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/RunLoop.h"

namespace zelmora {

std::vector<std::filesystem::path> CacheClearing::cacheFolders()
{
    return { ImageCache::directory(), ZelmoraLocalData::documentDirectoryPathWithName("cache") };
}

std::vector<std::filesystem::path> CacheClearing::getSubFilesFromDirectoryPath(const std::filesystem::path& folder)
{
    return kit::FileManager::listRecursively(folder);
}

void CacheClearing::dealWithClearCache(const Progress& progress)
{
    std::vector<std::filesystem::path> items;
    for (const auto& folder : cacheFolders()) {
        auto below = getSubFilesFromDirectoryPath(folder);
        items.insert(items.end(), below.begin(), below.end());
    }
    const int total = static_cast<int>(items.size());
    for (int index = 0; index < total; ++index) {
        // A file of a folder deleted a moment ago is gone already; that is what was wanted.
        (void)kit::FileManager::removeItem(items[index]);
        if (progress)
            progress(index + 1, total);
    }
}

void CacheClearing::start(Progress progress, std::function<void()> finished)
{
    kit::DispatchQueue::global().async([progress = std::move(progress), finished = std::move(finished)]() mutable {
        dealWithClearCache(progress);
        // Dropped before the post: otherwise the callback would live until the queue destroys this
        // task, which may be after `finished` has run.
        progress = nullptr;
        kit::RunLoop::main().post(std::move(finished));
    });
}

} // namespace zelmora
