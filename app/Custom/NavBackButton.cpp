/*
 * Dresses a custom button with the given pictures and title, then sizes it from the measured
 * title. Either picture may be null: its background is then left out, and without a normal picture
 * the height is 0.
 */
#include "Custom/NavBackButton.h"

#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

#include <algorithm>

namespace zelmora {

using kit::ui::ControlState;

std::shared_ptr<kit::ui::Button> NavBackButton::backButtonWith(const std::shared_ptr<kit::ui::Image>& normal,
    const std::shared_ptr<kit::ui::Image>& highlight, int leftCapWidth, const std::string& title)
{
    // One font for both the label and the measuring below; if they differed, the width would not
    // fit the title shown.
    auto font = kit::ui::Font::boldSystemFont(kit::ui::Font::smallSystemFontSize());
    auto button = kit::ui::Button::buttonWithType(kit::ui::ButtonType::Custom);
    if (normal)
        button->setBackgroundImage(normal->stretchableImageWithLeftCapWidth(leftCapWidth, 0), ControlState::Normal);
    if (highlight) {
        auto stretched = highlight->stretchableImageWithLeftCapWidth(leftCapWidth, 0);
        button->setBackgroundImage(stretched, ControlState::Highlighted);
        button->setBackgroundImage(stretched, ControlState::Selected);
    }
    button->setTitle(title);
    button->setTitleColor(kit::ui::Color::whiteColor());
    button->setTitleShadowColor(kit::ui::Color::darkGrayColor());
    auto label = button->titleLabel();
    label->setFont(font);
    label->setShadowOffset({ 0, -1 });
    label->setLineBreakMode(kit::ui::LineBreakMode::TruncatingTail);
    button->setTitleEdgeInsets({ 0, 6, 0, 3 });
    // A cap of 14 and a title of 60 give 21 + 60 = 81 points. A title of 200 would give 221, so
    // the button stops at 160 and the label shortens the title at its end.
    double width = leftCapWidth * 1.5 + kit::ui::TextMeasurer::sizeOfText(title, font).width;
    double height = normal ? normal->size().height : 0;
    button->setFrame({ 0, 0, std::min(width, kMaximumWidth), height });
    return button;
}

} // namespace zelmora
