/*
 * Lays out a row of equal buttons with one-point dividers and keeps the touched one selected. The
 * delegate supplies the buttons while the row is built and later hears of touches by segment
 * index. Touches and setSelectedSegmentIndex share the same handlers, so both update the buttons
 * in the same way.
 */
#include "Custom/CustomSegmentedControl.h"

#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"

#include <algorithm>

namespace zelmora {

using kit::ui::Button;
using kit::ui::ControlEvent;

std::shared_ptr<CustomSegmentedControl> CustomSegmentedControl::create(unsigned segmentCount,
    kit::ui::Size segmentsize, std::shared_ptr<kit::ui::Image> dividerImage, int tag,
    std::weak_ptr<CustomSegmentedControlDelegate> delegate)
{
    auto control = std::make_shared<CustomSegmentedControl>(Private {}, segmentCount, segmentsize);
    control->setTag(tag);
    control->m_delegate = std::move(delegate);
    // Comes last: it asks the delegate for buttons, passing this control with its tag already set,
    // and wiring them needs the weak self that exists only after make_shared.
    control->addSegments(segmentCount, segmentsize, dividerImage);
    return control;
}

CustomSegmentedControl::CustomSegmentedControl(Private, unsigned segmentCount, kit::ui::Size segmentsize)
    : View({ 0, 0, segmentCount * segmentsize.width + segmentCount - 1, segmentsize.height })
{
}

void CustomSegmentedControl::addSegments(unsigned count, kit::ui::Size size,
    const std::shared_ptr<kit::ui::Image>& dividerImage)
{
    double x = 0;
    for (unsigned index = 0; index < count; ++index) {
        auto delegate = m_delegate.lock();
        auto button = delegate ? delegate->buttonFor(*this, index) : nullptr;
        if (!button)
            button = Button::buttonWithType(kit::ui::ButtonType::Custom); // A row without a gap.
        button->setFrame({ x, 0, size.width, size.height });
        wire(*button);
        addSubview(button);
        // Pushed in order and for every segment, so a position in m_buttons is the segment index.
        m_buttons.push_back(std::move(button));
        // No divider follows the last segment. With width 100 the buttons start at 0, 101 and 202,
        // the dividers at 100 and 201.
        if (index + 1 < count) {
            auto divider = kit::ui::ImageView::create({ x + size.width, 0, 1, size.height });
            divider->setImage(dividerImage);
            addSubview(divider);
        }
        x += size.width + 1;
    }
}

void CustomSegmentedControl::wire(Button& button)
{
    // The control holds its buttons and they hold these handlers, so a strong reference would keep
    // the control alive in a cycle.
    auto weak = weakSelf<CustomSegmentedControl>();
    auto route = [weak](void (CustomSegmentedControl::*action)(Button&)) {
        return [weak, action](kit::ui::Control& sender) {
            // The cast holds because these handlers are registered on Button objects only.
            if (auto self = weak.lock())
                ((*self).*action)(static_cast<Button&>(sender));
        };
    };
    button.addTarget(ControlEvent::TouchDown, route(&CustomSegmentedControl::touchDownAction));
    button.addTarget(ControlEvent::TouchUpInside, route(&CustomSegmentedControl::touchUpInsideAction));
    // Dragging or letting go outside keeps the button selected but tells the delegate nothing.
    button.addTarget(ControlEvent::TouchUpOutside | ControlEvent::TouchDragInside | ControlEvent::TouchDragOutside,
        route(&CustomSegmentedControl::otherTouchesAction));
}

int CustomSegmentedControl::indexOf(const Button& button) const
{
    auto found = std::find_if(m_buttons.begin(), m_buttons.end(), [&](const auto& b) { return b.get() == &button; });
    // Compares addresses; -1 means the button is not in this row, and the callers then skip the
    // delegate.
    return found == m_buttons.end() ? -1 : int(found - m_buttons.begin());
}

void CustomSegmentedControl::setSelectedSegmentIndex(int index)
{
    if (index == m_selectedSegmentIndex)
        return;
    // Stored before the handler runs, so a delegate that sets the same index again returns at the
    // check above instead of recursing.
    m_selectedSegmentIndex = index;
    // A valid index acts like a tap, delegate call included. One outside the row, such as -1, is
    // only stored and leaves the buttons as they are.
    if (index >= 0 && index < int(m_buttons.size()))
        touchUpInsideAction(*m_buttons[index]);
}

void CustomSegmentedControl::touchDownAction(Button& button)
{
    // Updated before the delegate is called, so it sees the row in its new state.
    dimAllButtonsExcept(button);
    int index = indexOf(button);
    if (auto delegate = m_delegate.lock(); delegate && index >= 0)
        delegate->touchDownAtSegmentIndex(unsigned(index));
}

void CustomSegmentedControl::touchUpInsideAction(Button& button)
{
    dimAllButtonsExcept(button);
    int index = indexOf(button);
    if (auto delegate = m_delegate.lock(); delegate && index >= 0)
        delegate->touchUpInsideSegmentIndex(unsigned(index));
}

void CustomSegmentedControl::otherTouchesAction(Button& button)
{
    dimAllButtonsExcept(button);
}

void CustomSegmentedControl::dimAllButtonsExcept(const Button& selected)
{
    for (auto& button : m_buttons) {
        button->setSelected(button.get() == &selected);
        // Cleared on the selected button too, leaving the selected state alone to set the row's
        // look.
        button->setHighlighted(false);
    }
}

} // namespace zelmora
