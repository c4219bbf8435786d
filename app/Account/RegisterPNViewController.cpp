/*
 * Runs the step that ties a mobile number to an SMS code before the registration form opens. A
 * press on the code button records the number and queues a request; the reply comes back through
 * the tHttpAsyncAction callbacks, which pick it out by catalog. Success starts a countdown, and
 * clockAction ends it. The code button and Next are enabled in turn, never both, so m_phoneNumber
 * cannot change while Next can be pressed. nextBtnPressed then hands that number and the typed
 * code to the form.
 */
#include "Account/RegisterPNViewController.h"

#include "Account/AccountRequests.h"
#include "Account/RegisterScreens.h"
#include "Account/RegisterViewController.h"
#include "Common/CheckboxButton.h"
#include "Common/WaitingAlertViewController.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "Modal/TimerManager.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Text.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextField.h"

namespace zelmora {

namespace {

constexpr int kCodeButtonTag = 1;
// Used both when the button is built and when the countdown ends, so that the seconds shown in
// between give way to the same title.
constexpr const char* kCodeButtonTitle = "AcessActivationCode";

using kit::ui::Image;

std::shared_ptr<kit::ui::TextField> numberField(kit::ui::Rect frame)
{
    auto field = kit::ui::TextField::create(frame);
    field->setKeyboardType(kit::ui::KeyboardType::NumberPad);
    field->setFont(kit::ui::Font::systemFont(17));
    field->setBorderStyle(kit::ui::TextBorderStyle::None);
    return field;
}

std::shared_ptr<kit::ui::Button> redButton(kit::ui::Rect frame, const char* titleKey, double fontSize)
{
    auto button = kit::ui::Button::create(frame);
    button->setTitle(kit::localized(titleKey));
    button->setTitleColor(kit::ui::Color::whiteColor());
    button->titleLabel()->setFont(kit::ui::Font::systemFont(fontSize));
    return button;
}

} // namespace

std::shared_ptr<RegisterPNViewController> RegisterPNViewController::create()
{
    return std::make_shared<RegisterPNViewController>();
}

RegisterPNViewController::RegisterPNViewController()
    : m_timerManager1(TimerManager::create())
    , m_iPhoneDevice(RegisterScreens::isIPhoneDevice())
{
    setTitle(kit::localized("reg_title"));
    RegisterScreens::layOutBelowBars(*this);
}

// The clock and the queued requests both report to this screen, so both are stopped before its
// members go.
RegisterPNViewController::~RegisterPNViewController()
{
    m_timerManager1->stopTimer();
    actionQueue()->stopAllActions();
}

void RegisterPNViewController::loadView()
{
    ATViewController::loadView();
    auto root = view();
    // On the larger device the 320-point column is centred in a width of 768: (768 - 320) / 2 =
    // 224. All the controls are placed relative to this corner, so they move together.
    double left = m_iPhoneDevice ? 0 : 224;
    double top = m_iPhoneDevice ? 0 : 100;
    auto background = kit::ui::ImageView::create({ left, top, 320, 200 });
    background->setImage(Image::imageNamed("vertify_bg.png"));
    background->setUserInteractionEnabled(true);
    root->addSubview(background);
    m_tipLabel1 = kit::ui::Label::create({ left + 20, top + 10, 280, 36 });
    m_tipLabel1->setNumberOfLines(2);
    m_tipLabel1->setFont(kit::ui::Font::systemFont(13));
    m_tipLabel1->setTextColor(kit::ui::Color::white(0.4));
    m_tipLabel1->setBackgroundColor(kit::ui::Color::clear());
    m_tipLabel1->setText(kit::localized("reg_mobile_tip_1"));
    root->addSubview(m_tipLabel1);
    buildFields(*root, left, top);
    buildButtons(*root, left, top);
}

void RegisterPNViewController::buildFields(kit::ui::View& root, double left, double top)
{
    m_userField = numberField({ left + 30, top + 58, 260, 30 });
    m_userField->setClearButtonMode(kit::ui::TextFieldViewMode::WhileEditing);
    root.addSubview(m_userField);
    m_passField = numberField({ left + 30, top + 108, 150, 30 });
    root.addSubview(m_passField);
}

void RegisterPNViewController::buildButtons(kit::ui::View& root, double left, double top)
{
    m_codeButton = redButton({ left + 190, top + 104, 110, 38 }, kCodeButtonTitle, 14);
    m_codeButton->setBackgroundImage(Image::imageNamed("reg_red_2.png"));
    m_codeButton->setTag(kCodeButtonTag);
    m_codeButton->addTarget(kit::ui::ControlEvent::TouchUpInside,
        kit::bindWeak(this, &RegisterPNViewController::acessActivationCode));
    root.addSubview(m_codeButton);
    m_nextButton = redButton({ left + 35, top + 220, 250, 46 }, "Next", 20);
    m_nextButton->setBackgroundImage(Image::imageNamed("reg_red.png"));
    m_nextButton->setBackgroundImage(Image::imageNamed("reg_red_hi.png"), kit::ui::ControlState::Highlighted);
    // Next stays closed until getPhoneCodeReturn sees a code accepted for sending; without this
    // the form could open with no recorded number.
    m_nextButton->setEnabled(false);
    m_nextButton->addTarget(kit::ui::ControlEvent::TouchUpInside,
        kit::bindWeak(this, &RegisterPNViewController::nextBtnPressed));
    root.addSubview(m_nextButton);
}

void RegisterPNViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    view()->setBackgroundColor(kit::ui::Color::colorWithPatternImage(Image::imageNamed("home_background")));
    tipViewCtr()->setShowPosition(1);
}

void RegisterPNViewController::viewDidAppear(bool animated)
{
    ATViewController::viewDidAppear(animated);
    m_userField->becomeFirstResponder();
}

void RegisterPNViewController::acessActivationCode()
{
    const std::string& number = m_userField->text();
    if (kit::text::utf16Length(number) != kNumberLength)
        return showFailedAlert(kit::localized("Please enter a valid telephone number"));
    // The number is kept apart from the field because the visitor can still edit the field while
    // the code is on its way or the countdown runs. nextBtnPressed passes on this copy, so the
    // number and its code stay paired.
    m_phoneNumber = number;
    getPhoneCode(number);
    m_passField->becomeFirstResponder();
}

void RegisterPNViewController::getPhoneCode(const std::string& number)
{
    // The notice stays up until the request has an outcome; getPhoneCodeReturn and
    // getPhoneCodeFailed each close it first, before showing their own alert.
    showWaitingView(std::string());
    auto request = AccountRequests::registrationPhoneCode(AccountRequester::current(), number);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void RegisterPNViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    ATViewController::tHttpAsyncActionSucess(catalog, value);
    if (catalog == AccountRequests::CATALOG_PHONE_CODE)
        getPhoneCodeReturn(value);
}

void RegisterPNViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    // The base method is not called on this path, so the finished action is taken off the queue
    // here, whatever its catalog.
    actionQueue()->removeFinishedAction(catalog);
    if (catalog == AccountRequests::CATALOG_PHONE_CODE)
        getPhoneCodeFailed(err);
}

void RegisterPNViewController::getPhoneCodeReturn(const kit::Value& reply)
{
    closeWaitingAlertView();
    int retcode = AccountReply::read(reply).retcode;
    // Only 1 means the code was sent. Any other value selects its text by key, 3 giving
    // "phone_errcode_3", and returns before the buttons change, so the visitor can ask again at
    // once.
    if (retcode != 1)
        return showFailedAlert(kit::localized(kit::format("phone_errcode_%d", retcode)));
    // The two buttons swap here and swap back in clockAction; a change to one place needs the
    // matching change in the other.
    m_codeButton->setEnabled(false);
    m_nextButton->setEnabled(true);
    startClock();
    showSucessAlert(kit::localized("reg_phone_code_sucessful"));
}

void RegisterPNViewController::getPhoneCodeFailed(const std::string& err)
{
    closeWaitingAlertView();
    showFailedAlert(err);
}

// The count is reset before the timer starts, since clockAction reads it on each tick and a
// finished countdown has left it at 0.
void RegisterPNViewController::startClock()
{
    m_timeNum = kCountdownSeconds;
    m_timerManager1->startTimerWithTimeInterval(1.0, sharedSelf<RegisterPNViewController>(),
        &RegisterPNViewController::clockAction, true);
}

void RegisterPNViewController::clockAction()
{
    // The title is set before the count drops, so the ticks show 300, 299 and so on down to 1. The
    // tick after that finds 0 and restores the buttons, which makes 301 ticks in all.
    if (m_timeNum >= 1) {
        m_codeButton->setTitle(kit::format("%d", m_timeNum));
        --m_timeNum;
        return;
    }
    m_codeButton->setEnabled(true);
    m_codeButton->setTitle(kit::localized(kCodeButtonTitle));
    // With the countdown over the code no longer counts as usable, so Next closes and a new code
    // has to be asked for.
    m_nextButton->setEnabled(false);
    m_timerManager1->stopTimer();
}

void RegisterPNViewController::nextBtnPressed()
{
    const std::string& code = m_passField->text();
    // Only the length is checked here. The code itself travels with the registration, where
    // RegisterRequest sends it as "mobile_vali" beside the number.
    if (kit::text::utf16Length(code) != kCodeLength)
        return showFailedAlert(kit::localized("Please enter the valid activation code"));
    auto form = RegisterViewController::create();
    form->setOpenIdMesDict(m_openIdMesDict);
    form->setLoginType(m_loginType);
    form->setIsMobileRegister(true);
    form->setPhoneNumber(m_phoneNumber);
    form->setActivateCode(code);
    // Without a navigation controller the new form is simply dropped and this screen stays as it
    // is.
    if (auto navigation = navigationController())
        navigation->pushViewController(form, true);
}

void RegisterPNViewController::agreeBtnPressed()
{
    if (!m_agreeBtn)
        return;
    m_agreeBtn->checked = !m_agreeBtn->checked;
    m_agreeBtn->setNeedsDisplay();
}

void RegisterPNViewController::readBtnPressed()
{
    RegisterScreens::pushDisclaimer(*this);
}

} // namespace zelmora
