/*
 * Builds the four action buttons and three dividers and spaces them by the width of the bar. The
 * kActions table drives the build, and a button's tag gives its place in m_buttons, which is how
 * button() finds it again. create() adds the subviews only once the bar has its shared owner, then
 * lays them out. Later layouts recompute the frames from the current bounds and leave the enabled
 * states alone.
 */
#include "Profile/UserInfoActionBar.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

#include <cmath>

namespace zelmora {

namespace {

using kit::ui::Color;

struct ActionButton {
    int tag;
    const char* captionKey;
    const char* picture;
};

// The rows must follow the tag order without gaps, because button() uses tag - kGiftTag as the
// index: kFateTag gives 303 - 301 = 2, the third row. The order is also the one from left to
// right.
constexpr std::array<ActionButton, 4> kActions { {
    { UserInfoActionBar::kGiftTag, "profile_gift", "info-gift" },
    { UserInfoActionBar::kMailTag, "profile_mail", "info-mail" },
    { UserInfoActionBar::kFateTag, "profile_fate", "info-hi" },
    { UserInfoActionBar::kMoreTag, "profile_follow", "info-more" },
} };

constexpr double kButtonTop = 4;
constexpr double kDividerTop = 11;
constexpr double kDividerHeight = 22;
constexpr double kCaptionSize = 11;

std::shared_ptr<kit::ui::Button> makeActionButton(const ActionButton& action)
{
    auto button = kit::ui::Button::create();
    button->setTag(action.tag);
    button->setImage(kit::ui::Image::imageNamed(action.picture));
    button->setTitle(kit::localized(action.captionKey));
    button->setTitleColor(Color::white(1));
    button->setTitleColor(Color::white(1, 0.5), kit::ui::ControlState::Disabled);
    // Set before the caption is measured below, since the insets depend on its width in this font.
    button->titleLabel()->setFont(kit::ui::Font::boldSystemFont(kCaptionSize));
    // The picture stands over the caption, both centred: each gives up its width beside the other.
    // The button reaches 4 points below the 44-point bar: the picture keeps to the button's top and
    // the caption ends 2 points above the bar's foot.
    const double pictureWidth = button->currentImage() ? button->currentImage()->size().width : 0;
    const double captionWidth = button->titleLabel()->sizeThatFits({ 1e6, 1e6 }).width;
    button->setImageEdgeInsets({ -22, 0, 0, -captionWidth });
    button->setTitleEdgeInsets({ 18, -pictureWidth, 0, 0 });
    return button;
}

} // namespace

std::shared_ptr<UserInfoActionBar> UserInfoActionBar::create(kit::ui::Rect frame)
{
    auto bar = std::make_shared<UserInfoActionBar>(Private {}, frame);
    bar->buildButtons();
    return bar;
}

UserInfoActionBar::UserInfoActionBar(Private, kit::ui::Rect frame)
    : View(frame)
{
    setBackgroundColor(Color::rgb255(193, 44, 80, 0.9));
    setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleTopMargin);
}

double UserInfoActionBar::gap(double width)
{
    // A bar 320 wide gives (320 - 182) / 5 = 27.6, cut to 27.
    return std::trunc((width - 182) / 5);
}

void UserInfoActionBar::buildButtons()
{
    for (size_t i = 0; i < kActions.size(); ++i) {
        m_buttons[i] = makeActionButton(kActions[i]);
        addSubview(m_buttons[i]);
    }
    for (auto& divider : m_dividers) {
        divider = kit::ui::View::create();
        divider->setBackgroundColor(Color::rgb255(208, 108, 132));
        addSubview(divider);
    }
    layoutSubviews();
}

void UserInfoActionBar::layoutSubviews()
{
    const double s = gap(bounds().width());
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        // With a gap of 27 the buttons start at 32, 103, 174 and 245. A divider follows each but
        // the last, 13 points past the button's right edge: the first stands at 32 + 44 + 13 = 89.
        const double x = s + 5 + double(i) * (s + kButtonSide);
        m_buttons[i]->setFrame({ x, kButtonTop, kButtonSide, kButtonSide });
        if (i < m_dividers.size())
            m_dividers[i]->setFrame({ x + kButtonSide + std::trunc(s / 2), kDividerTop, 1, kDividerHeight });
    }
}

void UserInfoActionBar::updateActionState(bool hasSendFate, bool sameSex)
{
    button(kFateTag)->setEnabled(!hasSendFate);
    // Comes after the greeting's own rule so that it wins: a member of the same sex who has not
    // been greeted still ends with the greeting closed.
    if (sameSex) {
        for (int tag : { kMailTag, kFateTag, kMoreTag })
            button(tag)->setEnabled(false);
    }
}

} // namespace zelmora
