#pragma once

// The program's own options (the service hosts' options are ServiceHosts'):
//
//   --root DIR              storage root (Documents, Library, tmp)
//   --push JSON             launch as if the user had opened this push payload
//   --open-url URL          open this URL once launched, as another application would
//   --device NAME           phone (4-inch, the default), phone35 (3.5-inch) or tablet
//   --system-version V      7 (the default) or 6, the system before version 7
//   --location LAT,LNG      the device's first location fix, in degrees
//   --frozen-clock SECONDS  the device's date stands still at this time (seconds since 1970)
//   --help
//
// Each takes "--name value" or "--name=value".

#include "kit/foundation/Result.h"
#include "kit/foundation/Value.h"
#include "kit/services/Location.h"
#include "kit/ui/Device.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelmora {

class AppDelegate;

struct LaunchArguments {
    std::optional<std::filesystem::path> root;
    std::optional<kit::Value> push;
    std::optional<std::string> openURL;
    std::optional<kit::services::Coordinate> location;
    std::optional<double> frozenClock;
    kit::ui::DeviceConfiguration device;
    bool help = false;

    // Takes the options above out of `arguments` and leaves the rest.
    static kit::Result<LaunchArguments> take(std::vector<std::string>& arguments);
    static std::string usage();

    // The storage root, the device profile, the first location fix and a frozen date.
    void applyPlatformSettings() const;
    // The launch options the application hands its delegate.
    kit::Value launchOptions() const;
    // Makes `delegate` the application's delegate, finishes launching, then opens the URL.
    void launch(std::shared_ptr<AppDelegate> delegate) const;
};

} // namespace zelmora
