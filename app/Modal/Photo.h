#pragma once

// One photo of a member's album: its two addresses and the image the photo downloader loaded.

#include <memory>
#include <string>

namespace kit::ui {
class Image;
}

namespace zelmora {

struct Photo {
    std::string smallUrlStr;
    std::string largeUrlStr;
    // The last path component of the photo's address, or the id the service gave after an upload.
    std::string photoIdStr;
    std::shared_ptr<kit::ui::Image> photoImage;
    int modeState = 0; // Display or edit state of the photo screens; the profile page uses 3.
    bool hasLoadedLargeImage = false;
    bool isMan = false;
    bool checkState = false; // The photo's review flag.
};

} // namespace zelmora
