#pragma once

// One recommended application of the service operator, read from an entry of the list's "info"
// dictionary under its key.

#include "kit/foundation/ValueFwd.h"

#include <memory>
#include <string>

namespace kit::ui {
class Image;
}

namespace zelmora {

struct AppInfo {
    std::string appId;
    std::string app;      // The URL scheme it opens with.
    std::string appName;
    std::shared_ptr<kit::ui::Image> appIcon; // Once downloaded.
    std::string imageURLString;
    std::string downloadURLString;
    std::string description;

    static AppInfo fromEntry(std::string key, const kit::Value& entry);
};

} // namespace zelmora
