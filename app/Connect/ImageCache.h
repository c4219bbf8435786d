#pragma once

// The one file cache of downloaded avatars, photos and animated images: the caches folder
// "ImageCache", each file named by the lower-case hexadecimal MD5 of the UTF-8 bytes of its URL's
// decoded path, so URLs that differ only in host or query share a file. Splash and map pictures use
// the same folder, and the settings screen empties it.
//
// Only bytes that decoded as an image are written, so an error page never sits in the cache.

#include "kit/net/Url.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace zelmora {

class ImageCache {
public:
    static std::filesystem::path directory(); // Created when missing.
    static std::string fileNameForUrl(const kit::Url& url);
    // Keeps a file that is already there, as the downloaders always have; writes only into a folder
    // that is still there. Safe from any thread.
    static void saveIfAbsent(const std::filesystem::path& file, std::string_view bytes);
    // For a cached file that proved not to be an image.
    static void remove(const std::filesystem::path& file);
    // Deletes the folder and, when that worked, creates it again empty.
    static void clearFolder(const std::filesystem::path& folder);
};

} // namespace zelmora
