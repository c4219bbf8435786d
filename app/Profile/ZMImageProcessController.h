#pragma once

// The one way a screen gets a picture from the device: it asks for camera or library (or goes
// straight to the library on a device without a camera), shows the picker with its square crop,
// optionally the filter step inside the picker, reduces the result to at most 640 × 960 points
// by filling and cropping, and hands it to the caller's block. The component keeps itself alive
// from pickPhoto() until it has reported, so a caller may drop it right after starting it; each
// picking reports at most once. Main thread only.

#include "kit/foundation/Object.h"
#include "kit/graphics/Geometry.h"
#include "kit/services/ImagePicker.h"
#include "kit/ui/ActionSheet.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/PopoverController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit::services {
class ImagePickerController;
}

namespace kit::ui {
class Image;
class ViewController;
} // namespace kit::ui

namespace zelmora {

class ZMImageProcessController final : public kit::Object,
                                       public kit::services::ImagePickerDelegate,
                                       public kit::ui::NavigationControllerDelegate,
                                       public kit::ui::ActionSheetDelegate,
                                       public kit::ui::PopoverControllerDelegate {
public:
    using FinishBlock = std::function<void(std::shared_ptr<kit::ui::Image>)>;
    using CancelBlock = std::function<void()>;

    static constexpr int32_t kSourcePhotoLibrary = 0;
    static constexpr int32_t kSourceCamera = 1;
    static constexpr int32_t kSourceAsk = -200;
    static constexpr int kBarStylePicking = 2;
    static constexpr int kBarStyleDone = 1;

    static std::shared_ptr<ZMImageProcessController> create();
    ZMImageProcessController() = default;
    ~ZMImageProcessController() override;

    // The screen that presents the picker; held weakly, as it outlives the picking.
    void setRootViewController(std::weak_ptr<kit::ui::ViewController> screen) { m_rootViewController = std::move(screen); }
    std::shared_ptr<kit::ui::ViewController> rootViewController() const { return m_rootViewController.lock(); }
    void setFinishPickImage(FinishBlock block) { m_finishPickImage = std::move(block); }
    void setCancelPickImage(CancelBlock block) { m_cancelPickImage = std::move(block); }
    // Nothing means the localized "photo_selected".
    void setActionSheetTitle(std::optional<std::string> title) { m_actionSheetTitle = std::move(title); }
    void setIpadPresentRect(kit::ui::Rect rect) { m_ipadPresentRect = rect; }
    void setSourceType(int32_t source) { m_sourceType = source; }
    void setIsUseFilter(bool use) { m_isUseFilter = use; }
    void setSupportIpadMode(bool support) { m_supportIpadMode = support; }

    void pickPhoto();
    void pickPhotoFrom(int32_t source);
    void setApllicationDelegateBarUserStyle(int style);
    // Closes the picker; reports and lets go of the component when there is an image.
    void getpickerPhotoImageSucess(const std::shared_ptr<kit::ui::ViewController>& picker,
        std::shared_ptr<kit::ui::Image> image);

    // At most 640 points wide and 960 high: a larger side is cut down to the limit by scaling with
    // the larger of the two ratios and cropping the middle, at scale 1. Smaller pictures come back as
    // they are.
    static std::shared_ptr<kit::ui::Image> reducedImage(const std::shared_ptr<kit::ui::Image>& image);

    void imagePickerControllerDidFinishPickingMediaWithInfo(kit::services::ImagePicker& picker,
        const kit::services::PickedMedia& info) override;
    void imagePickerControllerDidCancel(kit::services::ImagePicker& picker) override;
    // Back on the picker's page from the filter step: the picker takes a new pick.
    void didShowViewController(kit::ui::NavigationController& navigation, kit::ui::ViewController& screen,
        bool animated) override;
    void clickedButtonAtIndex(kit::ui::ActionSheet& sheet, int buttonIndex) override;
    void popoverControllerDidDismissPopover(kit::ui::PopoverController& popover) override;

private:
    void showActionSheet();
    void pushFilterStep(std::shared_ptr<kit::ui::Image> image);
    void closePicker();
    void cancelPicking(bool changeBarStyle);
    void release();

    std::weak_ptr<kit::ui::ViewController> m_rootViewController;
    std::shared_ptr<kit::ui::PopoverController> m_ipadPopoverController;
    FinishBlock m_finishPickImage;
    CancelBlock m_cancelPickImage;
    std::optional<std::string> m_actionSheetTitle;
    kit::ui::Rect m_ipadPresentRect;
    int32_t m_sourceType = kSourceAsk;
    bool m_isUseFilter = true;
    bool m_supportIpadMode = true;

    std::shared_ptr<kit::services::ImagePickerController> m_picker;
    std::shared_ptr<ZMImageProcessController> m_selfHold;
};

} // namespace zelmora
