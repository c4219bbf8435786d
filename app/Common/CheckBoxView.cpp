/*
 * Builds a button with one image for the normal state and another for the selected one, and a tap
 * that flips the check. `create` does the set-up, and the layout places image and title at fixed
 * offsets from the left.
 */
#include "Common/CheckBoxView.h"

#include "kit/media/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace zelmora {

std::shared_ptr<CheckBoxView> CheckBoxView::create(kit::ui::Rect frame)
{
    auto box = std::make_shared<CheckBoxView>(Private {}, frame);
    // The images and the title label become subviews, which needs the shared box.
    box->setImage(kit::ui::Image::imageNamed("uncheckedSmall.png"), kit::ui::ControlState::Normal);
    box->setImage(kit::ui::Image::imageNamed("checkedSmall.png"), kit::ui::ControlState::Selected);
    box->titleLabel()->setNumberOfLines(0);
    // The handler belongs to the box, so a strong capture would let the box keep itself alive.
    box->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = box->weakSelf<CheckBoxView>()] {
        if (auto self = weak.lock())
            self->setIsChecked(!self->isChecked());
    });
    return box;
}

CheckBoxView::CheckBoxView(Private, kit::ui::Rect frame)
    : Button(frame)
{
    setBackgroundColor(kit::ui::Color::clear());
}

void CheckBoxView::setText(std::string text)
{
    setTitle(std::move(text), kit::ui::ControlState::Normal);
}

void CheckBoxView::layoutSubviews()
{
    // The base layout runs first so that the frames set below have the last word.
    Button::layoutSubviews();
    auto size = bounds().size;
    // The image spans 2 to 26 across, which leaves 7 before the title at 33. It stays at the top,
    // beside the first lines, when the title wraps.
    imageView()->setFrame({ 2, 2, 24, 24 });
    titleLabel()->setFrame({ 33, 0, size.width - 18, size.height });
}

std::vector<std::string> CheckBoxView::debugAttributes() const
{
    auto words = Button::debugAttributes();
    words.insert(words.begin(), isChecked() ? "checked" : "unchecked");
    return words;
}

} // namespace zelmora
