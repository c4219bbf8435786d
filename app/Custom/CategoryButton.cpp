#include "Custom/CategoryButton.h"

#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

namespace zelmora {

std::shared_ptr<CategoryButton> CategoryButton::create(kit::ui::Rect frame)
{
    auto button = std::make_shared<CategoryButton>(Private {}, frame);
    // Grids are laid out for a 320-point screen and scale with a wider one.
    double scale = kit::ui::Screen::mainScreen().bounds().width() / 320;
    button->m_nameLable = kit::ui::Label::create({ 0, 70 * scale, 135 * scale, 28 * scale });
    button->m_nameLable->setBackgroundColor(kit::ui::Color::clear());
    button->m_nameLable->setTextAlignment(kit::ui::TextAlignment::Center);
    button->m_nameLable->setFont(kit::ui::Font::systemFont(13 * scale));
    button->m_nameLable->setTextColor(kit::ui::Color::rgb255(68, 68, 68));
    button->addSubview(button->m_nameLable);
    return button;
}

} // namespace zelmora
