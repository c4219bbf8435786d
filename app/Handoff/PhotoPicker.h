#pragma once

// Picking a photo from the library or the camera, with the crop and filter steps, as features
// other than the profile reach it. The profile feature provides the component and hands its maker
// to setFactory() at start-up. The picture arrives reduced to at most 640 x 960 points.

#include "kit/graphics/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit::ui {
class Image;
class ViewController;
}

namespace zelmora {

class PhotoPicker {
public:
    static constexpr int32_t kSourcePhotoLibrary = 0;
    static constexpr int32_t kSourceCamera = 1;
    // The camera or the library, by a sheet; the library at once where there is no camera.
    static constexpr int32_t kSourceAsk = -200;

    struct Settings {
        std::weak_ptr<kit::ui::ViewController> rootViewController; // Presents the picker.
        int32_t sourceType = kSourcePhotoLibrary;
        kit::ui::Rect ipadPresentRect;
        bool useFilter = false;
        std::optional<std::string> actionSheetTitle;                   // The sheet's own title when not given.
        std::function<void(std::shared_ptr<kit::ui::Image>)> finished; // Not called on a cancel.
        std::function<void()> cancelled;
    };
    using Factory = std::function<void(Settings)>;

    static void setFactory(Factory factory);
    // Starts picking; false while no feature has provided the component.
    static bool pick(Settings settings);
};

} // namespace zelmora
