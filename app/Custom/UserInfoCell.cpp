/*
 * Assembles a member row from its style number. createLayout() chooses the background, always
 * creates the info view, and then adds the controls of that style on top. Most builders reuse
 * m_sendFate for the style's main button, whatever it does, so the owner finds it in one place;
 * controls a style lacks stay null. Member and highlight are passed on to the info view, which
 * does the drawing.
 */
#include "Custom/UserInfoCell.h"

#include "Common/AppColors.h"
#include "Custom/UserInfoView.h"
#include "Modal/UserInfo.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace zelmora {

using kit::ui::AutoresizingMask;
using kit::ui::Button;
using kit::ui::Color;
using kit::ui::ControlState;
using kit::ui::Font;
using kit::ui::Image;
using kit::ui::ImageView;
using kit::ui::Label;
using kit::ui::Rect;

namespace {

// Styles whose main button greets, unblocks or sets an online alert.
bool hasMainButton(int type)
{
    // Asked twice: createLayout() uses it to add the main button, createInfoView() to pass on the
    // impressions. A style added here gets both.
    return type == 0 || type == 6 || type == 8 || type == 9 || type == 16 || type == 17;
}

std::shared_ptr<Button> makeButton(Rect frame)
{
    auto button = Button::buttonWithType(kit::ui::ButtonType::Custom);
    button->setFrame(frame);
    return button;
}

// Buttons placed from the right edge stay there when the row widens.
std::shared_ptr<Button> makeRightButton(Rect frame)
{
    auto button = makeButton(frame);
    button->setAutoresizingMask(AutoresizingMask::FlexibleLeftMargin);
    return button;
}

// Sets titles and colours only; the callers add the background. The disabled state has a paler
// red, so a button that was switched off still shows its title.
void applyGreetingLook(Button& button, const std::string& title)
{
    for (auto state : { ControlState::Normal, ControlState::Highlighted, ControlState::Disabled })
        button.setTitle(title, state);
    button.setTitleColor(Color::rgb255(196, 25, 64), ControlState::Normal);
    button.setTitleColor(Color::rgb255(196, 25, 64), ControlState::Highlighted);
    button.setTitleColor(Color::rgb255(225, 167, 173), ControlState::Disabled);
}

// Covers the normal and highlighted states only; no disabled look is set.
void applyRedLook(Button& button, const std::string& title, const char* background)
{
    button.setBackgroundImage(Image::imageNamed(background), ControlState::Normal);
    for (auto state : { ControlState::Normal, ControlState::Highlighted }) {
        button.setTitle(title, state);
        button.setTitleColor(Color::whiteColor(), state);
    }
}

std::shared_ptr<Label> makeClearLabel(Rect frame)
{
    auto label = Label::create(frame);
    label->setBackgroundColor(Color::clear());
    return label;
}

} // namespace

std::shared_ptr<UserInfoCell> UserInfoCell::create(kit::ui::TableViewCellStyle style, std::string reuseIdentifier)
{
    return std::make_shared<UserInfoCell>(Private {}, style, std::move(reuseIdentifier));
}

UserInfoCell::UserInfoCell(Private, kit::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
}

// Style, impressions and the blacklist flag are read here and not applied later, so they must be
// set before this call. The info view is created before the buttons because they become its
// subviews.
void UserInfoCell::createLayout()
{
    double width = contentView()->bounds().width();
    // These two styles return before createBackground() and so get no background view from here;
    // 13 adds the rank and charm labels.
    if (m_type == 12 || m_type == 13) {
        createInfoView(width);
        if (m_type == 13)
            createRankLabels();
        return;
    }
    // Plain white takes the place of the background picture in this style.
    if (m_type == 5) {
        auto white = kit::ui::View::create(bounds());
        white->setBackgroundColor(Color::whiteColor());
        setBackgroundView(white);
        createInfoView(width);
        return createIntimacyControls(width);
    }
    createBackground();
    createInfoView(width);
    // The styles tested here exclude one another, so at most one button is built. A style that
    // matches none shows just the background and the drawn member.
    if (hasMainButton(m_type))
        createMainButton(width);
    else if (m_type == 7)
        createChatButton(width);
    else if (m_type == 10)
        createReadMailButton(width);
    else if (m_type == 15)
        createGiftButton(bounds().width());
}

void UserInfoCell::createBackground()
{
    auto background = ImageView::create(bounds());
    background->setImage(Image::imageNamed("cell_bk_nor.png"));
    background->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    setBackgroundView(background);
}

void UserInfoCell::createInfoView(double width)
{
    m_infoView = UserInfoView::create({ 0, 0, width, contentView()->bounds().height() });
    // Only the info view sees 11; m_type stays 12, so type() still reports the style the owner
    // chose.
    m_infoView->setType(m_type == 12 ? 11 : m_type); // Fate recommendations draw as the weekly find.
    m_infoView->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    m_infoView->setBackgroundColor(Color::clear());
    if (hasMainButton(m_type))
        m_infoView->setImpressAry(m_impressAry);
    contentView()->addSubview(m_infoView);
}

void UserInfoCell::createMainButton(double width)
{
    m_sendFate = makeRightButton({ width - 100, 29, 95, 33 });
    // The blacklist flag wins over the style: a blocked member in style 17 gets the unblock title,
    // not the online alert.
    if (m_isProhibit || m_type == 17) {
        applyRedLook(*m_sendFate, kit::localized(m_isProhibit ? "mail_sender_unblock" : "more_online_alter"), "reg_red_2.png");
        m_sendFate->titleLabel()->setFont(Font::fontWithName("Arial", 15));
    } else {
        // Replaces the larger frame given above but keeps its flexible left margin. In a row 320
        // wide the button spans 245 to 315 instead of 220 to 315.
        m_sendFate->setFrame({ width - 75, 31, 70, 28 });
        applyGreetingLook(*m_sendFate, kit::localized(m_type == 16 ? "chat" : "match_send_fate"));
        m_sendFate->setBackgroundImage(Image::imageNamed("commen_sendfate_nor"), ControlState::Normal);
        m_sendFate->setBackgroundImage(Image::imageNamed("commen_sendfate_disabled"), ControlState::Disabled);
        m_sendFate->titleLabel()->setFont(Font::boldSystemFont(12));
        // Leaves the title 70 - 27 - 6 = 37 points of width and 28 - 8 - 8 = 12 of height.
        m_sendFate->setTitleEdgeInsets({ 8, 27, 8, 6 });
    }
    m_infoView->addSubview(m_sendFate);
}

void UserInfoCell::createIntimacyControls(double width)
{
    m_locationBtn = makeButton({ 0, 0, 150, 29 });
    m_locationBtn->setBackgroundImage(Image::imageNamed("more_intimate_location"), ControlState::Normal);
    m_locationBtn->setTitleEdgeInsets({ 0, 25, 0, 0 });
    // The text is shown by this label inside the button, not by the button's own title. It starts
    // at 25 and takes the remaining 125 points.
    m_locationLable = makeClearLabel({ 25, 0, 150 - 25, 29 });
    m_locationLable->setTextColor(Color::black());
    m_locationLable->setFont(Font::boldSystemFont(12));
    m_locationLable->setAutoresizingMask(AutoresizingMask::FlexibleWidth);
    m_locationBtn->addSubview(m_locationLable);
    m_infoView->addSubview(m_locationBtn);

    // The owner places and fills the label; the clock stays beside it because the label does not clip.
    m_intimateLable = Label::create();
    m_intimateLable->setFont(Font::systemFont(10));
    m_intimateLable->setTextColor(Color::lightGrayColor());
    m_intimateLable->setClipsToBounds(false);
    // The negative x places the clock outside the label, from -17 to -6, which leaves 6 points
    // before the text. As a subview it moves along wherever the owner puts the label.
    auto clock = ImageView::create({ -17, 4, 11, 11 });
    clock->setImage(Image::imageNamed("userinfo_time"));
    m_intimateLable->addSubview(clock);
    m_infoView->addSubview(m_intimateLable);

    m_senMailBtn = makeRightButton({ width - 85, 110, 70, 28 });
    applyGreetingLook(*m_senMailBtn, kit::localized("mail_write"));
    m_senMailBtn->setBackgroundImage(Image::imageNamed("more_intimate_writemail"), ControlState::Normal);
    m_infoView->addSubview(m_senMailBtn);

    // In a row 320 wide this button spans 160 to 230 and the mail button 235 to 305, so they stand
    // 5 points apart. A change to one offset needs a look at the other.
    m_sendFate = makeRightButton({ width - 160, 110, 70, 28 });
    applyGreetingLook(*m_sendFate, kit::localized("match_send_fate"));
    m_sendFate->setBackgroundImage(Image::imageNamed("commen_sendfate_nor"), ControlState::Normal);
    m_sendFate->setBackgroundImage(Image::imageNamed("commen_sendfate_disabled"), ControlState::Disabled);
    m_infoView->addSubview(m_sendFate);
}

void UserInfoCell::createChatButton(double width)
{
    m_sendFate = makeRightButton({ width - 100, 29, 95, 33 });
    applyRedLook(*m_sendFate, kit::localized("chat"), "reg_red_2");
    m_infoView->addSubview(m_sendFate);
}

void UserInfoCell::createReadMailButton(double width)
{
    m_sendFate = makeRightButton({ width - 80, 0, 80, 88 });
    m_sendFate->setImage(Image::imageNamed("more_list_readmail"), ControlState::Normal);
    // The button is 80 by 88 to be easy to hit, but the insets leave the image only 80 - 28 = 52
    // by 88 - 12 - 65 = 11 points near the top.
    m_sendFate->setImageEdgeInsets({ 12, 28, 65, 0 });
    m_infoView->addSubview(m_sendFate);
}

void UserInfoCell::createGiftButton(double width)
{
    m_sendFate = makeRightButton({ width - 75, 15, 55, 55 });
    m_sendFate->setImage(Image::imageNamed("more_gift_sendgift"), ControlState::Normal);
    // Leaves 55 - 15 - 15 = 25 points each way for the image, while the whole 55-point square
    // takes the touch.
    m_sendFate->setImageEdgeInsets({ 15, 15, 15, 15 });
    m_infoView->addSubview(m_sendFate);
}

// Both labels go into the content view after the info view, so they lie over the drawn row. They
// start without text; the owner fills them.
void UserInfoCell::createRankLabels()
{
    m_rankLable = makeClearLabel({ 25, 28, 25, 20 });
    m_rankLable->setTextColor(Color::grayColor());
    m_rankLable->setFont(Font::boldSystemFont(14));
    m_rankLable->setTextAlignment(kit::ui::TextAlignment::Center);
    contentView()->addSubview(m_rankLable);

    m_charmLable = makeClearLabel({ 172, 44, 80, 13 });
    m_charmLable->setFont(Font::systemFont(11)); // What fits its 13 points.
    m_charmLable->setTextAlignment(kit::ui::TextAlignment::Left);
    m_charmLable->setTextColor(AppColors::pink());
    // Keeps its distance from the right edge: when the row grows by 55 points, the label moves
    // from 172 to 227. The rank label has no such mask.
    m_charmLable->setAutoresizingMask(AutoresizingMask::FlexibleLeftMargin);
    contentView()->addSubview(m_charmLable);
}

void UserInfoCell::setUserInfo(std::shared_ptr<UserInfo> user)
{
    // Before createLayout() there is no info view and the member is dropped, not kept for later,
    // so the layout has to come first.
    if (m_infoView)
        m_infoView->setUser(std::move(user));
}

// Selection and highlight share one look through showHighlight(), and the later of the two calls
// decides it.
void UserInfoCell::setSelected(bool selected, bool animated)
{
    TableViewCell::setSelected(selected, animated);
    showHighlight(selected);
}

void UserInfoCell::setHighlighted(bool highlighted, bool animated)
{
    TableViewCell::setHighlighted(highlighted, animated);
    showHighlight(highlighted);
}

void UserInfoCell::showHighlight(bool highlighted)
{
    // Only style 5 creates this label, and the table may highlight a cell that has no layout yet,
    // hence both null checks.
    if (m_intimateLable)
        m_intimateLable->setTextColor(highlighted ? Color::whiteColor() : Color::lightGrayColor());
    if (m_infoView) {
        m_infoView->setHighlighted(highlighted);
        m_infoView->setNeedsDisplay();
    }
}

} // namespace zelmora
