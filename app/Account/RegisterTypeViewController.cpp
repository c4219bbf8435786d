/*
 * Builds the screen that offers the two kinds of registration and opens the form for the chosen
 * one. loadView places everything from one Layout picked by device, and both kind buttons go
 * through mayOpen, which reads the agreement box and the two pressed marks. A tap that is let
 * through reports an event, hands the open-identity record and login type to the next screen and
 * pushes it. viewWillAppear clears the marks each time the screen comes back. setNeedAddBackEntry
 * has to be called before the view loads, because viewDidLoad reads it once.
 */
#include "Account/RegisterTypeViewController.h"

#include "Account/RegisterPNViewController.h"
#include "Account/RegisterScreens.h"
#include "Account/RegisterViewController.h"
#include "Common/CheckboxButton.h"
#include "Handoff/AppDelegateServices.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/services/UsageStatistics.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Screen.h"

namespace zelmora {

namespace {

using kit::ui::Image;

constexpr double kButtonWidth = 250;
constexpr double kAgreeBoxSide = 19;
constexpr double kButtonHeight = 46;
constexpr double kIconGap = 8;

bool isFourInchPhone()
{
    // Compared in pixels, points times scale: 320 x 568 at scale 2 gives 640 x 1136. Width and
    // height are not interchangeable, so bounds of 568 x 320 do not match.
    auto& screen = kit::ui::Screen::mainScreen();
    auto size = screen.bounds().size;
    return size.width * screen.scale() == 640 && size.height * screen.scale() == 1136;
}

std::shared_ptr<kit::ui::ImageView> picture(const char* name, kit::ui::Rect frame)
{
    auto view = kit::ui::ImageView::create(frame);
    view->setImage(Image::imageNamed(name));
    return view;
}

} // namespace

std::shared_ptr<RegisterTypeViewController> RegisterTypeViewController::create()
{
    return std::make_shared<RegisterTypeViewController>();
}

RegisterTypeViewController::RegisterTypeViewController()
    : m_iPhoneDevice(RegisterScreens::isIPhoneDevice())
{
    // Set before the view exists: loadView reckons its tops from the view's top edge, and with
    // content under the bars the logo at 30 would be covered.
    setTitle(kit::localized("Register Type"));
    RegisterScreens::layOutBelowBars(*this);
}

// Values come in the order left, phoneTop, mailTop, agreeTop. The tops leave room for the 46-point
// buttons: from 180 the phone button ends at 226, the mail button runs from 236 to 282 and the
// agreement row starts at 292. The tablet is ruled out first, so the screen size matters for
// phones alone.
RegisterTypeViewController::Layout RegisterTypeViewController::layout() const
{
    if (!m_iPhoneDevice)
        return { 259, 360, 430, 500 };
    if (isFourInchPhone())
        return { 35, 220, 280, 340 };
    return { 35, 180, 236, 292 };
}

void RegisterTypeViewController::loadView()
{
    ViewController::loadView();
    auto root = view();
    root->setBackgroundColor(kit::ui::Color::colorWithPatternImage(Image::imageNamed("home_background")));
    double width = root->bounds().width();
    // Centred at its fixed width of 320, so a root 768 wide puts it at x = 224. It starts 170
    // above the bottom edge, and the flexible top margin keeps that distance when the root changes
    // height. Being added first, it lies beneath the buttons.
    auto bottom = picture("reg_bg_b", { (width - 320) / 2, root->bounds().height() - 170, 320, 120 });
    bottom->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleTopMargin);
    root->addSubview(bottom);
    auto places = layout();
    buildHeader(*root, places.left);
    addKindButton(*root, places.left, places.phoneTop, "By Phone", "mobile_icon.png",
        &RegisterTypeViewController::phoneBtnPressed);
    addKindButton(*root, places.left, places.mailTop, "By E-Mail", "mail_icon.png",
        &RegisterTypeViewController::mailBtnPressed);
    buildAgreement(*root, places.left, places.agreeTop);
}

void RegisterTypeViewController::buildHeader(kit::ui::View& root, double left)
{
    // The 45 centres the logo over the button column: (250 - 160) / 2.
    root.addSubview(picture("reg_logo", { left + 45, 30, 160, 60 }));
    auto about = kit::ui::Label::create({ left, 100, kButtonWidth, 30 });
    about->setFont(kit::ui::Font::systemFont(9));
    about->setNumberOfLines(2);
    about->setBackgroundColor(kit::ui::Color::clear());
    about->setUserInteractionEnabled(false);
    about->setText(kit::localized("about_tip1"));
    root.addSubview(about);
}

// Both kind buttons differ only in place, title, icon and the method they call. The action is
// bound weakly, so the button, which this screen's view holds, does not hold the screen in turn.
void RegisterTypeViewController::addKindButton(kit::ui::View& root, double left, double top, const char* titleKey,
    const char* icon, void (RegisterTypeViewController::*action)())
{
    auto button = kit::ui::Button::create({ left, top, kButtonWidth, kButtonHeight });
    button->setBackgroundImage(Image::imageNamed("reg_red.png"));
    button->setBackgroundImage(Image::imageNamed("reg_red_hi.png"), kit::ui::ControlState::Highlighted);
    button->setTitleColor(kit::ui::Color::whiteColor());
    button->setTitle(kit::localized(titleKey));
    // The title is centred in the room right of the icon, so a long one does not run up to it.
    const kit::ui::Rect iconFrame { 20, (kButtonHeight - 25) / 2, 25, 25 };
    // The icon ends at 45, so the title gets a left inset of 53 and a right one of 8, which leaves
    // it 189 of the 250 points.
    button->setTitleEdgeInsets({ 0, iconFrame.maxX() + kIconGap, 0, kIconGap });
    button->addTarget(kit::ui::ControlEvent::TouchUpInside, kit::bindWeak(this, action));
    button->addSubview(picture(icon, iconFrame));
    root.addSubview(button);
}

void RegisterTypeViewController::buildAgreement(kit::ui::View& root, double left, double top)
{
    // The row reads as one sentence: the box's caption, a space, then the link to the terms on the
    // caption's line (the box draws its caption 2 points from its top).
    const auto font = kit::ui::Font::systemFont(10);
    const auto caption = kit::localized("disclaimer_tip1");
    // With a caption measuring 100 points and a space of 3, captionEnd is 19 + 6 + 100 = 125 and
    // linkLeft 128. The link is then 122 wide and ends at the right edge of the buttons above.
    // Measuring keeps the two parts together in every language, as long as the font here matches
    // the box's fontSize.
    const double captionEnd = kAgreeBoxSide + 6 + kit::ui::TextMeasurer::widthOfText(caption, font);
    const double linkLeft = captionEnd + kit::ui::TextMeasurer::widthOfText(" ", font);
    m_agreeBtn = CheckboxButton::create({ left, top, captionEnd, 25 });
    m_agreeBtn->caption = caption;
    m_agreeBtn->fontSize = 10;
    m_agreeBtn->checkedImage = "check_red.png";
    m_agreeBtn->uncheckedImage = "uncheck_red.png";
    m_agreeBtn->imageSize = { kAgreeBoxSide, kAgreeBoxSide };
    m_agreeBtn->checked = true;
    m_agreeBtn->addTarget(kit::ui::ControlEvent::TouchUpInside, kit::bindWeak(this, &RegisterTypeViewController::agreeBtnPressed));
    root.addSubview(m_agreeBtn);
    auto readBtn = kit::ui::Button::create({ left + linkLeft, top, kButtonWidth - linkLeft, 25 });
    readBtn->setTitle(kit::localized("disclaimer_tip2"));
    readBtn->titleLabel()->setFont(font);
    readBtn->setContentHorizontalAlignment(kit::ui::ControlContentHorizontalAlignment::Left);
    readBtn->setContentVerticalAlignment(kit::ui::ControlContentVerticalAlignment::Top);
    readBtn->setTitleEdgeInsets({ 2, 0, 0, 0 });
    readBtn->setTitleColor(kit::ui::Color::rgb(0.149, 0.431, 0.753));
    readBtn->addTarget(kit::ui::ControlEvent::TouchUpInside,
        kit::bindWeak(this, &RegisterTypeViewController::readBtnPressed));
    root.addSubview(readBtn);
}

void RegisterTypeViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    if (!m_needAddBackEntry)
        return;
    navigationItem()->setLeftBarButtonItem(kit::ui::BarButtonItem::create(kit::localized("cancel"),
        kit::ui::BarButtonItemStyle::Bordered, [weak = weakSelf<RegisterTypeViewController>()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->cancelLogin();
        }));
}

void RegisterTypeViewController::viewWillAppear(bool animated)
{
    // Coming back from a pushed form frees both buttons again, so the visitor can change to the
    // other kind.
    ViewController::viewWillAppear(animated);
    m_mailBtnPressed = false;
    m_phoneBtnPressed = false;
}

// The caller passes its own mark by reference and the other kind's by value. The own mark is set
// before the box is looked at, so a tap that only brings up the alert also counts as the first
// tap.
bool RegisterTypeViewController::mayOpen(bool& pressed, bool otherPressed)
{
    if (otherPressed)
        return false;
    pressed = true;
    if (m_agreeBtn->checked)
        return true;
    showAgreeAlert();
    return false;
}

void RegisterTypeViewController::phoneBtnPressed()
{
    if (!mayOpen(m_phoneBtnPressed, m_mailBtnPressed))
        return;
    statTrackerEvent("RegisterMobile", std::nullopt);
    auto next = RegisterPNViewController::create();
    // Set before the push, so both are in place when the next screen loads its view. The record is
    // not moved out, since the visitor may return and choose again.
    next->setOpenIdMesDict(m_openIdMesDict);
    next->setLoginType(m_loginType);
    push(std::move(next));
}

void RegisterTypeViewController::mailBtnPressed()
{
    if (!mayOpen(m_mailBtnPressed, m_phoneBtnPressed))
        return;
    statTrackerEvent("RegisterMail", std::nullopt);
    auto next = RegisterViewController::create();
    next->setOpenIdMesDict(m_openIdMesDict);
    next->setLoginType(m_loginType);
    push(std::move(next));
}

void RegisterTypeViewController::push(std::shared_ptr<kit::ui::ViewController> next)
{
    if (auto navigation = navigationController())
        navigation->pushViewController(std::move(next), true);
}

void RegisterTypeViewController::showAgreeAlert()
{
    kit::ui::AlertView::create(kit::localized("notice"), kit::localized("disclaimer_agree_tip"), {},
        kit::localized("ok"))->show();
}

void RegisterTypeViewController::agreeBtnPressed()
{
    m_agreeBtn->checked = !m_agreeBtn->checked;
    // The checked field is written directly, so the new state is drawn only once a redraw is asked
    // for.
    m_agreeBtn->setNeedsDisplay();
}

void RegisterTypeViewController::readBtnPressed()
{
    RegisterScreens::pushDisclaimer(*this);
}

void RegisterTypeViewController::cancelLogin()
{
    if (auto services = AppDelegateServices::current())
        services->dismissAddtionNav(false);
}

void RegisterTypeViewController::statTrackerEvent(const std::optional<std::string>& eventId,
    const std::optional<std::string>& eventLabel)
{
    // Without an id nothing is reported; without a label the id doubles as one, so a phone tap
    // reports "RegisterMobile" with the label "RegisterMobile".
    if (!eventId)
        return;
    kit::services::UsageStatistics::shared().event(*eventId, eventLabel.value_or(*eventId));
}

} // namespace zelmora
