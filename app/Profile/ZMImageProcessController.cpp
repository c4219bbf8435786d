#include "Profile/ZMImageProcessController.h"

#include "Handoff/AppDelegateServices.h"
#include "Profile/ImageProcessViewController.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/media/ImageFilters.h"
#include "kit/services/ImagePickerController.h"
#include "kit/ui/Device.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

#include <cmath>

namespace zelmora {

namespace {

constexpr double kMaxWidth = 640;
constexpr double kMaxHeight = 960;
constexpr int kZMImageProcessCameraButton = 0;
constexpr int kZMImageProcessLibraryButton = 1;

bool isTablet() { return kit::ui::Device::currentDevice().userInterfaceIdiom() == kit::ui::UserInterfaceIdiom::Pad; }

// Bars before version 7 draw no background of their own under the picker.
bool barNeedsBackgroundImage() { return std::floor(kit::ui::foundationVersionNumber()) <= kit::ui::FoundationVersionNumber6_1; }

} // namespace

std::shared_ptr<ZMImageProcessController> ZMImageProcessController::create()
{
    return std::make_shared<ZMImageProcessController>();
}

ZMImageProcessController::~ZMImageProcessController()
{
    m_rootViewController.reset();
    m_finishPickImage = nullptr;
    m_cancelPickImage = nullptr;
    m_actionSheetTitle.reset();
}

void ZMImageProcessController::pickPhoto()
{
    if (!rootViewController())
        return;
    switch (m_sourceType) {
    case kSourcePhotoLibrary:
    case kSourceCamera:
        m_selfHold = sharedSelf<ZMImageProcessController>();
        return pickPhotoFrom(m_sourceType);
    case kSourceAsk:
        m_selfHold = sharedSelf<ZMImageProcessController>();
        if (kit::services::ImagePicker::isSourceTypeAvailable(kit::services::ImagePickerSourceType::Camera))
            return showActionSheet();
        return pickPhotoFrom(kSourcePhotoLibrary);
    default:
        return; // No picking, so nothing to hold on to.
    }
}

void ZMImageProcessController::showActionSheet()
{
    auto sheet = kit::ui::ActionSheet::create(m_actionSheetTitle.value_or(kit::localized("photo_selected")),
        weakSelf<ZMImageProcessController>(), kit::localized("cancel"), "",
        { kit::localized("select_pic_from_camera"), kit::localized("select_pic_from_lib") });
    sheet->setDestructiveButtonIndex(kZMImageProcessLibraryButton);
    auto root = rootViewController();
    auto parent = root->parentViewController();
    if (parent && !parent->view()->subviews().empty())
        sheet->showInView(parent->view()->subviews().front());
    else
        sheet->showInView(root->view());
}

void ZMImageProcessController::clickedButtonAtIndex(kit::ui::ActionSheet&, int buttonIndex)
{
    if (buttonIndex == kZMImageProcessCameraButton)
        return pickPhotoFrom(kSourceCamera);
    if (buttonIndex == kZMImageProcessLibraryButton)
        return pickPhotoFrom(kSourcePhotoLibrary);
    cancelPicking(false);
}

void ZMImageProcessController::setApllicationDelegateBarUserStyle(int style)
{
    if (auto application = AppDelegateServices::current())
        application->setNavigationBarStyle(style);
}

void ZMImageProcessController::pickPhotoFrom(int32_t source)
{
    auto root = rootViewController();
    if (!root)
        return release();
    setApllicationDelegateBarUserStyle(kBarStylePicking);
    m_picker = kit::services::ImagePickerController::create();
    m_picker->setDelegate(weakSelf<ZMImageProcessController>());
    const auto& model = m_picker->picker();
    model->setDelegate(weakSelf<ZMImageProcessController>());
    model->setAllowsEditing(true);
    model->setSourceType(static_cast<kit::services::ImagePickerSourceType>(source));
    if (barNeedsBackgroundImage()) {
        m_picker->navigationBar()->setBackgroundImage(kit::ui::Image::imageNamed("nav_bg"));
        m_picker->navigationBar()->setTintColor(kit::ui::Color::rgb255(245, 117, 146));
    }
    if (isTablet()) {
        m_ipadPopoverController = kit::ui::PopoverController::create(m_picker);
        // An outside tap that closes the popover counts as a cancel.
        m_ipadPopoverController->setDelegate(weakSelf<ZMImageProcessController>());
        m_ipadPopoverController->presentPopoverFromRect(m_ipadPresentRect, root->view(), kit::ui::PopoverArrowDirection::Up,
            true);
    } else {
        root->presentViewController(m_picker, true);
    }
}

void ZMImageProcessController::imagePickerControllerDidFinishPickingMediaWithInfo(kit::services::ImagePicker&,
    const kit::services::PickedMedia& info)
{
    if (!m_isUseFilter)
        return getpickerPhotoImageSucess(m_picker, info.editedImage);
    pushFilterStep(info.editedImage);
}

void ZMImageProcessController::pushFilterStep(std::shared_ptr<kit::ui::Image> image)
{
    auto filters = ImageProcessViewController::create();
    filters->setProcessImage(std::move(image));
    filters->addImageProcessControllerDidCancelHandler([] { });
    filters->addImageProcessControllerdidFinishPickingImageHandler([weak = weakSelf<ZMImageProcessController>()](auto result) {
        if (auto self = weak.lock())
            self->getpickerPhotoImageSucess(self->m_picker, std::move(result));
    });
    m_picker->pushViewController(filters, true);
}

void ZMImageProcessController::didShowViewController(kit::ui::NavigationController& navigation, kit::ui::ViewController& screen,
    bool)
{
    if (m_picker && &navigation == m_picker.get() && &screen == navigation.viewControllers().front().get())
        m_picker->picker()->resumePicking();
}

void ZMImageProcessController::closePicker()
{
    if (m_ipadPopoverController) {
        m_ipadPopoverController->dismissPopoverAnimated(true);
        m_ipadPopoverController.reset();
    } else if (auto presenter = m_picker ? m_picker->presentingViewController() : nullptr) {
        presenter->dismissViewControllerAnimated(true);
    }
}

void ZMImageProcessController::getpickerPhotoImageSucess(const std::shared_ptr<kit::ui::ViewController>&,
    std::shared_ptr<kit::ui::Image> image)
{
    if (!m_selfHold)
        return; // Already reported.
    closePicker();
    if (!image)
        return release(); // Nothing to report; the picking is over all the same.
    auto keepAlive = m_selfHold;
    auto reduced = reducedImage(image);
    if (m_finishPickImage) {
        setApllicationDelegateBarUserStyle(kBarStyleDone);
        m_finishPickImage(reduced);
    }
    release();
}

void ZMImageProcessController::imagePickerControllerDidCancel(kit::services::ImagePicker&)
{
    closePicker();
    cancelPicking(true);
}

void ZMImageProcessController::popoverControllerDidDismissPopover(kit::ui::PopoverController&)
{
    m_ipadPopoverController.reset();
    cancelPicking(false);
}

void ZMImageProcessController::cancelPicking(bool changeBarStyle)
{
    if (!m_selfHold)
        return;
    auto keepAlive = m_selfHold;
    if (m_cancelPickImage) {
        if (changeBarStyle)
            setApllicationDelegateBarUserStyle(kBarStyleDone);
        m_cancelPickImage();
    }
    release();
}

void ZMImageProcessController::release()
{
    m_picker.reset();
    m_selfHold.reset();
}

std::shared_ptr<kit::ui::Image> ZMImageProcessController::reducedImage(const std::shared_ptr<kit::ui::Image>& image)
{
    if (!image)
        return nullptr;
    double w = image->size().width, h = image->size().height;
    if (w <= kMaxWidth && h <= kMaxHeight)
        return image;
    kit::ui::Size target { std::min(w, kMaxWidth), std::min(h, kMaxHeight) };
    return kit::media::ImageFilters::resizedImage(*image, target, kit::media::ResizeMode::AspectFill, 1);
}

} // namespace zelmora
