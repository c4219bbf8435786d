#pragma once

// A check box drawn by itself: the checked or unchecked picture at the left, the caption beside it.
// The owner toggles `checked` in its own tap action and asks for a redraw.

#include "kit/ui/Button.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelmora {

class CheckboxButton : public kit::ui::Button {
public:
    static std::shared_ptr<CheckboxButton> create(kit::ui::Rect frame = {});
    explicit CheckboxButton(kit::ui::Rect frame = {}) : Button(frame) { }

    std::optional<std::string> caption;
    std::string checkedImage;
    std::string uncheckedImage;
    kit::ui::Size imageSize;
    bool checked = false;
    double fontSize = 16; // Below 1 counts as 16.

    void draw(kit::ui::DrawingContext& context) override;
    std::vector<std::string> debugAttributes() const override;
};

} // namespace zelmora
