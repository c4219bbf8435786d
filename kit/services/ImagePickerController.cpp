/*
 * Builds the picker's navigation stack with a single root: a plain page when no library folder is
 * set, otherwise the photo library page, which is handed this controller's own picker. The folder
 * is read only here, so it must be set before create().
 */
#include "kit/services/ImagePickerController.h"

#include "kit/services/PhotoLibraryViewController.h"

namespace kit::services {

std::shared_ptr<ImagePickerController> ImagePickerController::create()
{
    auto controller = std::make_shared<ImagePickerController>();
    const auto& folder = ImagePicker::libraryFolder();
    if (folder.empty())
        controller->setViewControllers({ kit::ui::ViewController::create() });
    else
        controller->setViewControllers({ PhotoLibraryViewController::create(controller->picker(), folder) });
    return controller;
}

} // namespace kit::services
