#pragma once

// The image picker's screen: a navigation stack whose root is the page of the chosen source, with
// the picker's model (ImagePicker) behind it. A person ends it through the model, with a picked
// image or a cancel; screens a delegate pushes onto the stack (a step after the crop) sit above
// the page until the picker is closed.

#include "kit/services/ImagePicker.h"
#include "kit/ui/NavigationController.h"

#include <memory>

namespace kit::services {

class ImagePickerController final : public kit::ui::NavigationController {
public:
    static std::shared_ptr<ImagePickerController> create();

    const std::shared_ptr<ImagePicker>& picker() const { return m_picker; }

private:
    std::shared_ptr<ImagePicker> m_picker = ImagePicker::create();
};

} // namespace kit::services
