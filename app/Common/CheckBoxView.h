#pragma once

// A small check box with a text beside it; a tap toggles it. Checked is the button's selected
// state.

#include "kit/ui/Button.h"

#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class CheckBoxView : public kit::ui::Button {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<CheckBoxView> create(kit::ui::Rect frame = {});
    CheckBoxView(Private, kit::ui::Rect frame);

    bool isChecked() const { return isSelected(); }
    void setIsChecked(bool checked) { setSelected(checked); }
    void setText(std::string text);

    void layoutSubviews() override;
    std::vector<std::string> debugAttributes() const override;
};

} // namespace zelmora
