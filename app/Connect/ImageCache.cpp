#include "Connect/ImageCache.h"

#include "Common/ZelmoraLocalData.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Log.h"

#include <cerrno>

namespace zelmora {

std::filesystem::path ImageCache::directory()
{
    return ZelmoraLocalData::cacheDirectoryPathWithName("ImageCache");
}

std::string ImageCache::fileNameForUrl(const kit::Url& url)
{
    return kit::digest::md5Hex(url.path());
}

// Saves run on workers and may finish after the folder went away: the member cleared the cache, or
// (in tests) the whole storage root was removed. Such a save keeps nothing, quietly; it once made
// the folders again, or failed at its rename and said so.
void ImageCache::saveIfAbsent(const std::filesystem::path& file, std::string_view bytes)
{
    if (kit::FileManager::fileExists(file))
        return;
    auto written =
        kit::FileManager::writeFileAtomically(file, bytes, kit::FileProtection::Default, kit::MissingFolder::Fail);
    if (written.isError() && written.error().code != ENOENT)
        kit::log::warning("image cache: " + written.error().message);
}

void ImageCache::remove(const std::filesystem::path& file)
{
    auto removed = kit::FileManager::removeItem(file);
    if (removed.isError())
        kit::log::warning("image cache: " + removed.error().message);
}

void ImageCache::clearFolder(const std::filesystem::path& folder)
{
    auto removed = kit::FileManager::removeItem(folder);
    if (removed.isError())
        return kit::log::warning("image cache: " + removed.error().message);
    auto created = kit::FileManager::createDirectory(folder);
    if (created.isError())
        kit::log::warning("image cache: " + created.error().message);
}

} // namespace zelmora
