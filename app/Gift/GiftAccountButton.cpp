/*
 * Builds a ready-styled button, leaving its title and action to the caller.
 */
#include "Gift/GiftAccountButton.h"

#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

namespace zelmora {

std::shared_ptr<kit::ui::Button> GiftAccountButton::create(kit::ui::Rect frame)
{
    auto button = kit::ui::Button::create(frame);
    // Without the picture the button is still returned, just with no background. The caps keep its
    // borders unstretched.
    if (auto background = kit::ui::Image::imageNamed("account_btn"))
        button->setBackgroundImage(background->stretchableImageWithLeftCapWidth(8, 15));
    button->setTitleColor(kit::ui::Color::rgb255(187, 88, 114));
    button->titleLabel()->setFont(kit::ui::Font::systemFont(12));
    return button;
}

} // namespace zelmora
