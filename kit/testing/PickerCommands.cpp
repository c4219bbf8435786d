/*
 * Adds a console command that answers the image picker on screen with a generated picture. The
 * command checks its arguments first, then looks for a picker, and only then builds the pixels and
 * hands them over, so a refused command leaves the picker as it was.
 */
#include "kit/testing/PickerCommands.h"

#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/services/ImagePickerController.h"
#include "kit/testing/Console.h"
#include "kit/ui/Application.h"
#include "kit/ui/Window.h"

#include <cstdint>
#include <vector>

namespace kit::testing {

namespace {

// The picker presented last over the key window, if one shows.
std::shared_ptr<services::ImagePickerController> visiblePicker()
{
    auto window = ui::Application::sharedApplication().keyWindow();
    auto controller = window ? window->rootViewController() : nullptr;
    std::shared_ptr<services::ImagePickerController> picker;
    // Follows the chain of presented controllers to its end, so a picker is found even under
    // something it presents, and the last of several wins.
    while (controller) {
        if (auto found = std::dynamic_pointer_cast<services::ImagePickerController>(controller))
            picker = found;
        controller = controller->presentedViewController();
    }
    return picker;
}

std::shared_ptr<ui::Image> gradient(int width, int height)
{
    std::vector<std::uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            auto* pixel = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            // Red grows from left to right and green from top to bottom, both stopping short of
            // 255: at width 640 the last column gets 255 * 639 / 640 = 254.
            pixel[0] = static_cast<std::uint8_t>(255 * x / width);
            pixel[1] = static_cast<std::uint8_t>(255 * y / height);
            pixel[2] = 180;
            pixel[3] = 255;
        }
    }
    return std::make_shared<ui::Image>(width, height, 1, rgba);
}

} // namespace

void addPickerCommands(Console& console)
{
    console.addCommand("pick", "pick [width height]   pick a photo of that size in the image picker on screen",
        [](const std::vector<std::string>& arguments, UiDriver&) -> Status {
            if (arguments.size() != 0 && arguments.size() != 2)
                return makeError("pick: a width and a height, or nothing");
            int width = arguments.empty() ? 640 : intValueOfText(arguments[0]);
            int height = arguments.empty() ? 480 : intValueOfText(arguments[1]);
            // The upper limit bounds the pixel buffer to 4096 * 4096 * 4 bytes, 64 MiB, and keeps
            // the gradient's int products far from overflow.
            if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
                return makeError("pick: sizes from 1 to 4096");
            auto picker = visiblePicker();
            if (!picker)
                return makeError("pick: no image picker on screen");
            picker->picker()->finishPickingImage(gradient(width, height));
            return ok();
        });
}

} // namespace kit::testing
