/*
 * Lays out an alert card of fixed size in the middle of the view, with the message and the buttons
 * at fixed places on it. paidActionAlert() presets the look on an ordinary instance, so both
 * factories share one layout. The layout runs only when marked dirty and once the container
 * exists.
 */
#include "Common/ZMAlertView.h"

#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

namespace zelmora {

std::shared_ptr<ZMAlertView> ZMAlertView::create(std::string title, std::string message)
{
    return std::make_shared<ZMAlertView>(std::move(title), std::move(message));
}

std::shared_ptr<ZMAlertView> ZMAlertView::paidActionAlert(std::string message, bool isMan)
{
    auto alert = create({}, std::move(message));
    alert->setViewBackgroundColor(
        kit::ui::Color::colorWithPatternImage(kit::ui::Image::imageNamed(isMan ? "alert-male-bg" : "alert-female-bg")));
    alert->setCornerRadius(10);
    alert->setButtonFont(kit::ui::Font::boldSystemFont(15));
    alert->setTransitionStyle(kit::ui::ModalAlertTransitionStyle::Bounce);
    return alert;
}

ZMAlertView::ZMAlertView(std::string title, std::string message)
    : ModalAlertView(std::move(title), std::move(message))
{
}

void ZMAlertView::validateLayout()
{
    if (!isLayoutDirty() || !containerView())
        return;
    setLayoutDirty(false);
    auto bounds = this->bounds();
    // Cleared before the frame is set, so that a leftover transform does not affect the card's
    // size and place.
    containerView()->setTransform(kit::ui::AffineTransform::identity());
    containerView()->setFrame({ (bounds.width() - kCardWidth) / 2, (bounds.height() - kCardHeight) / 2, kCardWidth,
        kCardHeight });
    // Leaves 115 free on the left for the picture. The label ends at 35 + 90 = 125, 10 above the
    // first button.
    if (messageLabel())
        messageLabel()->setFrame({ 115, 35, 180, heightForMessageLabel() });
    layoutButtons();
}

void ZMAlertView::layoutButtons()
{
    constexpr double height = 30;
    constexpr double top = 135;
    const auto& all = buttons();
    double cardWidth = containerView()->bounds().width();
    // On the 320 wide card both buttons are 90 wide, at 60 and 170.
    if (all.size() == 2) {
        double width = (cardWidth - 140) / 2;
        all[0]->setFrame({ 60, top, width, height });
        all[1]->setFrame({ 60 + width + 20, top, width, height });
        return;
    }
    // Each button is 200 wide and 30 high, so a step of 40 leaves a gap of 10.
    for (size_t index = 0; index < all.size(); ++index)
        all[index]->setFrame({ 60, top + double(index) * 40, cardWidth - 120, height });
}

} // namespace zelmora
