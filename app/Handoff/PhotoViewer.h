#pragma once

// The full-screen photo pager as features open it (the own page's life photos, the chat picture,
// the photo feed). The profile feature provides the pager and hands its maker to setFactory() at
// start-up. The opener may attach its own actions to the pager's buttons, then presents it
// modally inside a navigation controller with the black bar style.

#include "Handoff/SlidePhotoViewDelegate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kit::ui {
class Button;
class ViewController;
}

namespace zelmora {

struct Photo;
class UserInfo;

class PhotoViewer {
public:
    // Button types: Delete, or the greeting to the photos' owner; any other value lays no button.
    static constexpr int32_t kDeleteButton = 0;
    static constexpr int32_t kFateButton = 1;

    struct Settings {
        std::vector<std::shared_ptr<Photo>> photos; // Shared with the opener: large images replace photoImage.
        uint32_t beginIndex = 0;
        std::optional<uint32_t> comeFrom;
        std::weak_ptr<SlidePhotoViewDelegate> delegate;
        std::shared_ptr<UserInfo> currentUser; // The owner, for the greeting button.
        bool isNeedToSave = false;
        std::optional<int32_t> btnType;
    };
    using Factory = std::function<std::shared_ptr<PhotoViewer>(Settings)>;

    static void setFactory(Factory factory);
    // A new pager, or nothing while no feature has provided one.
    static std::shared_ptr<PhotoViewer> make(Settings settings);

    virtual ~PhotoViewer() = default;
    virtual std::shared_ptr<kit::ui::ViewController> viewController() = 0;
    virtual uint32_t currentPage() const = 0;
    virtual std::shared_ptr<kit::ui::Button> slideBtn() const = 0;
    virtual std::shared_ptr<kit::ui::Button> deleteBtn() const = 0;
    virtual void reloadDataWithPhotoList(std::vector<std::shared_ptr<Photo>> photos, uint32_t beginIndex) = 0;
    // Wrapped in a new navigation controller with the black bar, presented over `opener`.
    virtual void presentFrom(kit::ui::ViewController& opener) = 0;
    // Shows the status bar again and dismisses the pager.
    virtual void toggleReturn() = 0;
};

} // namespace zelmora
