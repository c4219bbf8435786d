#pragma once

// The screens the frame shows whatever is built: a tab root, the mail home or the featured page
// whose feature is not part of this build yet stands in as a plain base screen titled with the
// request's title.

#include <memory>

namespace kit::ui {
class ViewController;
}

namespace zelmora {

class ScreenRegistry;
struct ScreenRequest;

class PlaceholderScreen {
public:
    // The registered screen, or the placeholder in its place.
    static std::shared_ptr<kit::ui::ViewController> makeScreenOrPlaceholder(const ScreenRegistry& registry,
        const ScreenRequest& request);
};

} // namespace zelmora
