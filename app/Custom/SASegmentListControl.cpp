/*
 * Builds a column of buttons from a list of titles and keeps at most one of them selected. A
 * button's tag is its position in m_buttons, and that number is what the delegate receives. A tap
 * and setButtonSeleted() both end in dimAllButtonsExcept(), but only the tap goes on to the
 * delegate.
 */
#include "Custom/SASegmentListControl.h"

#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace zelmora {

using kit::ui::Button;
using kit::ui::Color;
using kit::ui::ControlState;

std::shared_ptr<SASegmentListControl> SASegmentListControl::create(kit::ui::Rect frame,
    const std::vector<std::string>& items, std::weak_ptr<SASegmentListControlDelegate> delegate)
{
    auto control = std::make_shared<SASegmentListControl>(Private {}, frame);
    control->m_delegate = std::move(delegate);
    control->addItems(items);
    return control;
}

SASegmentListControl::SASegmentListControl(Private, kit::ui::Rect frame)
    : View(frame)
{
}

void SASegmentListControl::addItems(const std::vector<std::string>& items)
{
    // Added before the buttons, so that it lies behind them.
    auto background = kit::ui::ImageView::create({ 0, 0, bounds().width(), bounds().height() });
    background->setImage(kit::ui::Image::imageNamed("search_pull_list_bg")->stretchableImageWithLeftCapWidth(75, 15));
    addSubview(background);
    for (size_t index = 0; index < items.size(); ++index) {
        // Rows are 41 points apart and 37 high, which leaves a gap of 4: index 0 starts at 14,
        // index 1 at 55, index 2 at 96. The frame passed to create() has to be tall enough for the
        // number of items, as nothing here resizes it.
        auto button = makeButtonWithFrame({ 13, 14 + double(index) * 41, 124, 37 }, items[index]);
        button->setTag(int(index));
        button->addTarget(kit::ui::ControlEvent::TouchUpInside,
            [weak = weakSelf<SASegmentListControl>()](kit::ui::Control& sender) {
                if (auto self = weak.lock())
                    self->touchUpInsideAction(static_cast<Button&>(sender));
            });
        addSubview(button);
        m_buttons.push_back(std::move(button));
    }
}

std::shared_ptr<Button> SASegmentListControl::makeButtonWithFrame(kit::ui::Rect frame, const std::string& title)
{
    auto button = Button::buttonWithType(kit::ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(title);
    button->setTitleColor(Color::whiteColor(), ControlState::Normal);
    button->setTitleColor(Color::black(), ControlState::Highlighted);
    button->setTitleColor(Color::black(), ControlState::Selected);
    button->titleLabel()->setFont(kit::ui::Font::boldSystemFont(14));
    auto pressed = kit::ui::Image::imageNamed("search_pull_cell_pressed.png");
    button->setBackgroundImage(pressed, ControlState::Highlighted);
    button->setBackgroundImage(pressed, ControlState::Selected);
    button->setAdjustsImageWhenHighlighted(false);
    return button;
}

void SASegmentListControl::touchUpInsideAction(Button& button)
{
    // The selection changes first, so the delegate already finds the new button selected.
    dimAllButtonsExcept(button);
    if (auto delegate = m_delegate.lock())
        delegate->touchUpInsideSegmentIndex(unsigned(button.tag()));
}

void SASegmentListControl::otherTouchesAction(Button& button)
{
    dimAllButtonsExcept(button);
}

void SASegmentListControl::setButtonSeleted(unsigned index)
{
    if (index < m_buttons.size())
        dimAllButtonsExcept(*m_buttons[index]);
}

// Buttons are compared by address, so the argument must be one of m_buttons itself; any other
// button would leave the whole list unselected.
void SASegmentListControl::dimAllButtonsExcept(const Button& selected)
{
    for (auto& button : m_buttons) {
        button->setSelected(button.get() == &selected);
        button->setHighlighted(false);
    }
}

} // namespace zelmora
