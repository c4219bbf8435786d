/*
 * Measures the title first and derives the button's frame from it, so that a longer translation
 * widens the button evenly about its centre.
 */
#include "Profile/SlidePhotoButton.h"

#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

namespace zelmora {

std::shared_ptr<kit::ui::Button> SlidePhotoButton::make(const std::string& title, kit::ui::Size grow, double centerX,
    double bottomGap, kit::ui::Rect bounds)
{
    // One font both measures and draws the title; with two, the frame would not fit the text.
    const auto font = kit::ui::Font::systemFont(15);
    const auto text = kit::ui::TextMeasurer::sizeOfText(title, font);
    const kit::ui::Size size { text.width + grow.width, text.height + grow.height };
    // A 60 by 18 title with grow 20 by 14 gives 80 by 32; with centerX 160, bottomGap 26 and
    // bounds 480 high, the origin is (120, 422).
    auto button = kit::ui::Button::create(
        { centerX - size.width / 2, bounds.height() - bottomGap - size.height, size.width, size.height });
    button->titleLabel()->setFont(font);
    button->setBackgroundImage(kit::ui::Image::imageNamed("btn_gray"));
    button->setTitle(title);
    button->setTitleColor(kit::ui::Color::whiteColor());
    button->setTitleColor(kit::ui::Color::whiteColor(), kit::ui::ControlState::Highlighted);
    button->setTitleColor(kit::ui::Color::grayColor(), kit::ui::ControlState::Disabled);
    button->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleTopMargin);
    return button;
}

} // namespace zelmora
