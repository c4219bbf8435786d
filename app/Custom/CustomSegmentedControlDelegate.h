#pragma once

#include <memory>

namespace kit::ui {
class Button;
}

namespace zelmora {

class CustomSegmentedControl;

// Supplies the buttons of a CustomSegmentedControl and hears its touches by segment index.
class CustomSegmentedControlDelegate {
public:
    virtual ~CustomSegmentedControlDelegate() = default;
    virtual std::shared_ptr<kit::ui::Button> buttonFor(CustomSegmentedControl& control, unsigned index) = 0;
    virtual void touchUpInsideSegmentIndex(unsigned) { }
    virtual void touchDownAtSegmentIndex(unsigned) { }
};

} // namespace zelmora
