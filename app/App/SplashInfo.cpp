/*
 * Keeps the service's splash reply on disk and answers what a splash needs from it: whether it is
 * due, which images can be shown and for how long. The reply is stored unchecked, so the readers
 * test the type of each field and fall back to a default, an open window or an empty list. Nothing
 * is held in memory: read gives out a dictionary, which the caller passes back to the other
 * methods.
 */
#include "App/SplashInfo.h"

#include "Common/ZelmoraLocalData.h"
#include "Connect/ImageCache.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/net/Url.h"

#include <algorithm>

namespace zelmora {

namespace {

// Midnight of the stored day in the device's zone; nothing for a missing or unreadable date.
std::optional<kit::Date> dayStart(const kit::Value& info, const char* key)
{
    const kit::Value* text = kit::findValue(info, key);
    if (!text || !text->is_string())
        return std::nullopt;
    return kit::DateFormatter("yyyy-MM-dd").dateFromString(text->get<std::string>());
}

// Maps the URL to its file in the image cache and loads it from there without fetching. Null when
// the URL does not parse, no path comes of its name or the file is absent.
std::shared_ptr<kit::ui::Image> cachedImage(const std::string& urlText)
{
    auto url = kit::Url::parse(urlText);
    if (!url)
        return nullptr;
    auto file = ZelmoraLocalData::safeFilePath(ImageCache::directory(), ImageCache::fileNameForUrl(*url));
    if (!file || !kit::FileManager::fileExists(*file))
        return nullptr;
    return kit::ui::Image::imageWithContentsOfFile(*file);
}

} // namespace

std::filesystem::path SplashInfo::filePath()
{
    return ZelmoraLocalData::getCurrentUserStoreagePath("splash.dat");
}

std::optional<kit::Value> SplashInfo::read()
{
    auto stored = kit::Archive::read(filePath());
    if (!stored || !stored->is_object())
        return std::nullopt;
    return stored;
}

kit::Status SplashInfo::write(const kit::Value& reply)
{
    (void)ZelmoraLocalData::createPathIfNecessary(ZelmoraLocalData::getCurrentUserStoreageDirectory());
    // The result of making the folder is dropped above; the status of this write is what the
    // caller gets.
    return kit::Archive::write(filePath(), reply);
}

void SplashInfo::remove()
{
    auto path = filePath();
    if (!kit::FileManager::fileExists(path))
        return;
    auto removed = kit::FileManager::removeItem(path);
    if (removed.isError())
        kit::log::warning("splash: " + removed.error().message);
}

bool SplashInfo::isNeedFreshSplashInfo()
{
    auto modified = kit::FileManager::modificationDate(filePath());
    if (!modified)
        return true;
    kit::DateFormatter day("YYYY-MM-dd");
    // Compares days, not elapsed time: a file written at 23:59 is already stale two minutes later.
    return day.stringFromDate(kit::Date(*modified)) != day.stringFromDate(kit::Date::now());
}

bool SplashInfo::isShowingAt(const kit::Value& info, kit::Date now)
{
    auto begin = dayStart(info, "begin");
    if (begin && *begin > now)
        return false;
    auto end = dayStart(info, "end");
    // With `begin` on the 1st and `end` on the 3rd, the splash shows through the 1st and 2nd.
    // Equal days never show, and a missing `end` leaves the window open.
    return !end || *end > now;
}

std::vector<std::string> SplashInfo::imageUrls(const kit::Value& info)
{
    std::vector<std::string> urls;
    const kit::Value* images = kit::findValue(info, "images");
    if (!images || !images->is_array())
        return urls;
    for (const auto& image : *images) {
        if (image.is_string())
            urls.push_back(image.get<std::string>());
    }
    return urls;
}

std::vector<std::shared_ptr<kit::ui::Image>> SplashInfo::cachedImages(const kit::Value& info)
{
    std::vector<std::shared_ptr<kit::ui::Image>> images;
    for (const auto& url : imageUrls(info)) {
        if (auto image = cachedImage(url))
            images.push_back(std::move(image));
    }
    return images;
}

double SplashInfo::animationDuration(const kit::Value& info)
{
    const kit::Value* stored = kit::findValue(info, "duration");
    double duration = stored ? kit::doubleValue(*stored).value_or(kDefaultDuration) : kDefaultDuration;
    // Written as a negation so that NaN, which compares false with everything, also gets the
    // default. A stored 0 gives 0.2, 3 stays 3, and 8 is cut to 5.
    if (!(duration > 0))
        return kDefaultDuration;
    return std::min(duration, kMaxDuration);
}

} // namespace zelmora
