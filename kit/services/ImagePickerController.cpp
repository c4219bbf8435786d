#include "kit/services/ImagePickerController.h"

namespace kit::services {

std::shared_ptr<ImagePickerController> ImagePickerController::create()
{
    auto controller = std::make_shared<ImagePickerController>();
    controller->setViewControllers({ kit::ui::ViewController::create() });
    return controller;
}

} // namespace kit::services
