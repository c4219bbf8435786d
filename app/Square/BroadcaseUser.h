#pragma once

// One photo broadcast: the member who posted it, with the photo, where and when it was posted, and
// the row that last showed it.

#include "Modal/UserInfo.h"

#include "kit/ui/IndexPath.h"

#include <memory>
#include <optional>
#include <string>

namespace kit::ui {
class Image;
}

namespace zelmora {

class BroadcaseUser final : public UserInfo {
public:
    std::shared_ptr<kit::ui::Image> uploadImage;  // The photo once loaded, or the own photo just posted.
    std::optional<std::string> uploadImageUrl;    // Where the row's photo is loaded from.
    std::optional<std::string> uploadBigImageUrl; // Where the full-screen viewer loads it from.
    std::string locationDesc;
    std::string timeDesc;                        // "MM-dd HH:mm"
    std::optional<kit::ui::IndexPath> indexPath; // The row that last showed it.
};

} // namespace zelmora
