#pragma once

// The splash information: the service's reply kept whole in "splash.dat" in the current member's
// storage folder (a dictionary; the keys read are `begin` and `end` ("yyyy-MM-dd", optional),
// `duration` (seconds) and `images` (URLs in display order)). The background assistant writes it at
// every start and prefetches its images into the image cache; the splash screen reads it at the
// next launch and shows only images already in the cache, never waiting for the network.
//
// The window is read in the device's time zone, so a day stands for its local midnight: a splash
// shows from the start of `begin` up to, not including, the start of `end`. A date that does not
// read as one does not close the window.

#include "kit/foundation/Date.h"
#include "kit/foundation/Result.h"
#include "kit/foundation/ValueFwd.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {
class Image;
}

namespace zelmora {

class SplashInfo {
public:
    static constexpr double kDefaultDuration = 0.2;
    static constexpr double kMaxDuration = 5;

    static std::filesystem::path filePath();
    // The stored dictionary; nothing when the file is missing, unreadable or no dictionary.
    static std::optional<kit::Value> read();
    // Atomically; a reply that cannot be stored leaves the previous file as it was.
    static kit::Status write(const kit::Value& reply);
    static void remove();
    // YES when the file is missing or was written on another day ("YYYY-MM-dd") than today.
    static bool isNeedFreshSplashInfo();

    static bool isShowingAt(const kit::Value& info, kit::Date now);
    static std::vector<std::string> imageUrls(const kit::Value& info);
    // The images of `imageUrls` that are in the cache and decode, in their order.
    static std::vector<std::shared_ptr<kit::ui::Image>> cachedImages(const kit::Value& info);
    // `duration` capped at five seconds; the default for a missing or non-positive one.
    static double animationDuration(const kit::Value& info);
};

} // namespace zelmora
