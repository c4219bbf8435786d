#pragma once

// Where a view the console's tree prints is on the screen. Each line gives a view's frame in its
// parent (and a scroll view's offset); adding them up from the window down gives the screen's.

#include "kit/graphics/Geometry.h"

#include <functional>
#include <optional>
#include <string>

namespace e2e {

class TreeFrames {
public:
    using Matcher = std::function<bool(const std::string& line, const kit::ui::Rect& frame)>;

    // The screen frame of the first shown view whose line and frame match.
    static std::optional<kit::ui::Rect> find(const std::string& tree, const Matcher& matches);
    // ... of the first one whose line holds `text`.
    static std::optional<kit::ui::Rect> findText(const std::string& tree, const std::string& text);
};

} // namespace e2e
