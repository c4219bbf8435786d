/*
 * Builds the compose screen's foot from two panels of the same size laid over each other, with one
 * visible at a time. create() constructs the bar, fills both panels and then shows the action bar.
 * The buttons get no handlers here; the owner reaches them through the accessors and attaches its
 * own.
 */
#include "Mail/MailWriteFootBar.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace zelmora {

using kit::ui::Color;
using kit::ui::ControlState;
using kit::ui::Font;
using kit::ui::Image;

namespace {

constexpr double kIconSize = 24;
constexpr double kTitleHeight = 14;

std::shared_ptr<Image> stretchedNamed(const char* name, int leftCap, int topCap)
{
    // A missing image yields null instead of a call on a null pointer, so the panel or button is
    // built without that background.
    auto image = Image::imageNamed(name);
    return image ? image->stretchableImageWithLeftCapWidth(leftCap, topCap) : nullptr;
}

} // namespace

std::shared_ptr<MailWriteFootBar> MailWriteFootBar::create(double width)
{
    auto bar = std::make_shared<MailWriteFootBar>(Private {}, width);
    // Adding subviews needs the bar's own shared handle, which its constructor has not yet.
    bar->buildActionBar(width);
    bar->buildRecordPanel(width);
    bar->showActionBar(true);
    return bar;
}

MailWriteFootBar::MailWriteFootBar(Private, double width)
    : View({ 0, 0, width, kHeight })
{
    // The flexible top margin keeps the bar at the lower edge when the parent's height changes.
    setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleTopMargin);
}

void MailWriteFootBar::buildActionBar(double width)
{
    m_actionBar = kit::ui::ImageView::create(Image::imageNamed("mail_write_action_bg"));
    m_actionBar->setFrame({ 0, 0, width, kHeight });
    m_actionBar->setBackgroundColor(Color::rgb255(248, 246, 242));
    // The buttons are subviews of this image view, so it has to accept touches for taps to reach
    // them.
    m_actionBar->setUserInteractionEnabled(true);
    addSubview(m_actionBar);
    m_voiceButton = actionButton(0, width, "mail_write_voice", "mail_write_action_voice");
    m_addTemplateButton = actionButton(1, width, "mail_write_addTemplate", "mail_write_action_add");
    m_templatesButton = actionButton(2, width, "mail_write_templates", "mail_write_action_temple");
    m_exampleButton = actionButton(3, width, "mail_write_example", "mail_write_action_example");
}

std::shared_ptr<kit::ui::Button> MailWriteFootBar::actionButton(int index, double width, const char* titleKey,
    const char* icon)
{
    // With a width of 320 a quarter is 80, so the button with index 2 starts at 160. The side
    // insets of its icon are then (80 - 24) / 2 = 28, which leaves exactly the 24 points of the
    // icon.
    double quarter = width / 4;
    auto button = kit::ui::Button::create({ quarter * index, 0, quarter, kHeight });
    button->setImage(Image::imageNamed(icon));
    button->setTitle(kit::localized(titleKey));
    auto titleColor = Color::rgb255(174, 90, 117);
    button->setTitleColor(titleColor);
    button->setTitleColor(titleColor.withAlphaComponent(0.6), ControlState::Disabled);
    button->titleLabel()->setFont(Font::boldSystemFont(11));
    // Icon above the title.
    button->setImageEdgeInsets({ 2, (quarter - kIconSize) / 2, kTitleHeight + 2, (quarter - kIconSize) / 2 });
    // The title starts below the icon, at 24 + 4 = 28 points. The negative left inset takes back
    // the width the icon would occupy beside it, so that the title is centred in the quarter.
    button->setTitleEdgeInsets({ kIconSize + 4, -kIconSize, 0, 0 });
    m_actionBar->addSubview(button);
    return button;
}

void MailWriteFootBar::buildRecordPanel(double width)
{
    m_recordPanel = kit::ui::ImageView::create(stretchedNamed("mail_write_3_chat_bg", 60, 0));
    // Covers the same area as the action bar, which is why showActionBar() has to hide one of
    // them.
    m_recordPanel->setFrame({ 0, 0, width, kHeight });
    m_recordPanel->setBackgroundColor(Color::rgb255(236, 232, 226));
    m_recordPanel->setUserInteractionEnabled(true);
    addSubview(m_recordPanel);
    m_returnButton = kit::ui::Button::create({ 10, 5, 37, 37 });
    m_returnButton->setTitle(kit::localized("return"));
    m_returnButton->setTitleColor(Color::rgb255(174, 90, 117));
    m_returnButton->titleLabel()->setFont(Font::systemFont(12));
    m_recordPanel->addSubview(m_returnButton);
    // Starts at 60, right of the return button that ends at 47, and leaves 10 points at the right:
    // a width of 320 gives a button of 250 ending at 310.
    m_recordButton = kit::ui::Button::create({ 60, 5, width - 70, 37 });
    m_recordButton->setTitle(kit::localized("chat_record"));
    // The highlighted state lasts while the button is held down, so this title shows during the
    // press.
    m_recordButton->setTitle(kit::localized("chat_recording"), ControlState::Highlighted);
    m_recordButton->setTitleColor(Color::black());
    m_recordButton->titleLabel()->setFont(Font::systemFont(14));
    m_recordButton->setBackgroundImage(stretchedNamed("record_btn.png", 50, 10));
    m_recordButton->setBackgroundImage(stretchedNamed("record_btn_pressed.png", 50, 10), ControlState::Highlighted);
    m_recordPanel->addSubview(m_recordButton);
}

void MailWriteFootBar::showActionBar(bool shown)
{
    // Both flags come from the same value, so the panels cannot be visible together.
    m_actionBar->setHidden(!shown);
    m_recordPanel->setHidden(shown);
}

} // namespace zelmora
