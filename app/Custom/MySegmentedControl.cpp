/*
 * Cuts stretchable bar pictures into the backgrounds of a row of buttons and keeps track of the
 * selected one. The titles are fixed at creation, when addSegments gives each button its index as
 * tag; m_buttons keeps the same order, so a tag is also a position in it. Taps and
 * setSelectedSegmentIndex with a new, existing index meet in touchUpInsideAction, so the delegate
 * hears of both.
 */
#include "Custom/MySegmentedControl.h"

#include "kit/media/Image.h"
#include "kit/media/ImageContext.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace zelmora {

using kit::ui::Button;
using kit::ui::Color;
using kit::ui::ControlState;
using kit::ui::Image;

std::shared_ptr<MySegmentedControl> MySegmentedControl::create(kit::ui::Rect frame, std::vector<std::string> items,
    int segmentedType)
{
    auto control = std::make_shared<MySegmentedControl>(Private {}, frame, std::move(items), segmentedType);
    // Not part of the constructor, since the tap handlers take a weak pointer to the control,
    // which needs its shared owner.
    control->addSegments();
    return control;
}

MySegmentedControl::MySegmentedControl(Private, kit::ui::Rect frame, std::vector<std::string> items,
    int segmentedType)
    : View(frame)
    , m_segmentTitleArrays(std::move(items))
    , m_segmentedType(segmentedType)
{
}

// Draws the bar wider than the canvas, so that an unwanted end falls outside and is cut off. With
// a cap of 10 and a button of 100, the first button draws the bar from 0 to 110, a middle one from
// -10 to 110 and the last from -10 to 100.
std::shared_ptr<Image> MySegmentedControl::image(const std::shared_ptr<Image>& image, int withCap, double capWidth,
    double buttonWidth)
{
    double height = image ? image->size().height : 0;
    kit::ui::ImageContext context({ buttonWidth, height }, false, 0);
    if (!image)
        return context.takeImage();
    switch (withCap) {
    case kCapFirst:
        context.drawImage(*image, { 0, 0, capWidth + buttonWidth, height });
        break;
    case kCapMiddle:
        context.drawImage(*image, { -capWidth, 0, buttonWidth + 2 * capWidth, height });
        break;
    case kCapLast:
        context.drawImage(*image, { -capWidth, 0, capWidth + buttonWidth, height });
        break;
    default:
        break;
    }
    return context.takeImage();
}

int MySegmentedControl::capLocationOf(size_t index, size_t count)
{
    if (index == 0)
        return kCapFirst;
    return index + 1 == count ? kCapLast : kCapMiddle;
}

void MySegmentedControl::addSegments()
{
    size_t count = m_segmentTitleArrays.size();
    // Without titles there is nothing to build, and the width below would divide by zero.
    if (count == 0)
        return;
    // The one-point dividers are taken off first: 302 points for three segments leave (302 - 2) /
    // 3 = 100 each, with buttons at 0, 101 and 202 and dividers at 100 and 201.
    double width = (bounds().width() - double(count - 1)) / double(count);
    double height = bounds().height();
    auto divider = Image::imageNamed(m_segmentedType == 0 ? "gray-divider" : "gray-divider1");
    for (size_t index = 0; index < count; ++index) {
        double x = double(index) * (width + 1);
        auto button = makeButtonWithFrame({ x, 0, width, height }, capLocationOf(index, count),
            m_segmentTitleArrays[index]);
        button->setTag(int(index));
        // The control holds the button, so a strong pointer in the button's handler would close a
        // ring and keep both alive.
        button->addTarget(kit::ui::ControlEvent::TouchUpInside,
            [weak = weakSelf<MySegmentedControl>()](kit::ui::Control& sender) {
                if (auto self = weak.lock())
                    self->touchUpInsideAction(static_cast<Button&>(sender));
            });
        addSubview(button);
        m_buttons.push_back(button);
        if (index + 1 < count) {
            auto line = kit::ui::ImageView::create({ x + width, 0, 1, divider->size().height });
            line->setImage(divider);
            addSubview(line);
        }
    }
}

std::shared_ptr<Button> MySegmentedControl::makeButtonWithFrame(kit::ui::Rect frame, int capLocation,
    const std::string& title)
{
    return barButton(frame, capLocation, title, m_segmentedType);
}

std::shared_ptr<Button> MySegmentedControl::barButton(kit::ui::Rect frame, int capLocation, const std::string& title,
    int segmentedType)
{
    bool plain = segmentedType == 0;
    auto cut = [&](const char* name) {
        // Made stretchable before the cut, so that drawing it wider stretches the middle and
        // leaves the ends their shape.
        auto bar = Image::imageNamed(name)->stretchableImageWithLeftCapWidth(int(kCapWidth), 0);
        return image(bar, capLocation, kCapWidth, frame.width());
    };
    auto button = Button::buttonWithType(kit::ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setBackgroundImage(cut(plain ? "bottombarwhite" : "bottombarwhite1"), ControlState::Normal);
    auto pressed = cut(plain ? "bottombargray" : "bottombargray1");
    button->setBackgroundImage(pressed, ControlState::Highlighted);
    button->setBackgroundImage(pressed, ControlState::Selected);
    button->setTitle(title);
    button->titleLabel()->setFont(kit::ui::Font::boldSystemFont(14));
    button->setTitleColor(plain ? Color::black() : Color::whiteColor(), ControlState::Normal);
    button->setTitleColor(Color::whiteColor(), ControlState::Highlighted);
    button->setTitleColor(Color::whiteColor(), ControlState::Selected);
    button->setAdjustsImageWhenHighlighted(false);
    return button;
}

void MySegmentedControl::touchUpInsideAction(Button& button)
{
    dimAllButtonsExcept(button);
    // Stored before the delegate is called, so a delegate that reads the index gets the new one,
    // and one that sets the same index again stops at the equality test.
    m_selectedSegmentIndex = button.tag();
    if (auto delegate = m_delegate.lock())
        delegate->mySegmentedValueChanged(m_selectedSegmentIndex);
}

void MySegmentedControl::setSelectedSegmentIndex(int index)
{
    if (index == m_selectedSegmentIndex)
        return;
    if (index < 0 || index >= int(m_buttons.size())) {
        m_selectedSegmentIndex = index; // No such segment: nothing to show or tell.
        return;
    }
    touchUpInsideAction(*m_buttons[index]);
}

void MySegmentedControl::dimAllButtonsExcept(const Button& selected)
{
    for (auto& button : m_buttons) {
        // Compared by address, so segments with equal titles stay distinct.
        button->setSelected(button.get() == &selected);
        button->setHighlighted(false);
    }
}

} // namespace zelmora
