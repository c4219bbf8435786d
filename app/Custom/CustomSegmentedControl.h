#pragma once

// A row of segment buttons that its delegate supplies, separated by one-point dividers; exactly one
// of them shows selected. A tap shows its segment selected and tells the delegate, but only
// setSelectedSegmentIndex() changes the stored index, so setting the index that was set last does
// nothing even after taps on other segments.

#include "Custom/CustomSegmentedControlDelegate.h"

#include "kit/ui/View.h"

#include <memory>
#include <vector>

namespace kit::ui {
class Button;
class Image;
}

namespace zelmora {

class CustomSegmentedControl : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<CustomSegmentedControl> create(unsigned segmentCount, kit::ui::Size segmentsize,
        std::shared_ptr<kit::ui::Image> dividerImage, int tag, std::weak_ptr<CustomSegmentedControlDelegate> delegate);
    CustomSegmentedControl(Private, unsigned segmentCount, kit::ui::Size segmentsize);

    void setDelegate(std::weak_ptr<CustomSegmentedControlDelegate> delegate) { m_delegate = std::move(delegate); }
    int selectedSegmentIndex() const { return m_selectedSegmentIndex; }
    void setSelectedSegmentIndex(int index);

    void touchDownAction(kit::ui::Button& button);
    void touchUpInsideAction(kit::ui::Button& button);
    void otherTouchesAction(kit::ui::Button& button);
    void dimAllButtonsExcept(const kit::ui::Button& selected);

private:
    void addSegments(unsigned count, kit::ui::Size size, const std::shared_ptr<kit::ui::Image>& dividerImage);
    void wire(kit::ui::Button& button);
    int indexOf(const kit::ui::Button& button) const;

    std::weak_ptr<CustomSegmentedControlDelegate> m_delegate;
    std::vector<std::shared_ptr<kit::ui::Button>> m_buttons;
    int m_selectedSegmentIndex = -1;
};

} // namespace zelmora
