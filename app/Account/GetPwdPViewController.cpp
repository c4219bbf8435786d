/*
 * Recovers a password through a phone: one button requests a code for the typed number, and Next
 * sends that code back to be validated. The two are enabled in turn: a sent code turns the button
 * off and Next on and starts a countdown, and reSetButton reverses that when the count runs out or
 * the code is accepted. So a code can be submitted only while the clock runs. After success the
 * uid and hash of the reply go to a ReSetPwdViewController, which is pushed on top.
 */
#include "Account/GetPwdPViewController.h"

#include "Account/ReSetPwdViewController.h"
#include "Common/WaitingAlertViewController.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "Modal/TimerManager.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TextField.h"

namespace zelmora {

namespace {

// Serves as the key passed to kit::localized, so changing this wording also breaks the link to its
// translations.
constexpr const char* kInvalidCode = "Please enter the valid verification code";

using kit::ui::Image;

std::shared_ptr<kit::ui::Label> rowLabel(const char* key, kit::ui::Rect frame)
{
    auto label = kit::ui::Label::create(frame);
    label->setText(kit::localized(key));
    label->setBackgroundColor(kit::ui::Color::clear());
    return label;
}

// A text field on the recovery screens' field background, which takes the touches.
std::shared_ptr<kit::ui::TextField> fieldOnBackground(kit::ui::View& parent, kit::ui::Rect frame)
{
    auto background = kit::ui::ImageView::create(frame);
    background->setImage(Image::imageNamed("get_pwd_bg")->stretchableImageWithLeftCapWidth(10, 17));
    background->setUserInteractionEnabled(true);
    parent.addSubview(background);
    // Coordinates are relative to the background. Eight points stay free on both sides, so a frame
    // 235 wide holds a field of 219.
    auto field = kit::ui::TextField::create({ 8, 0, frame.width() - 16, frame.height() });
    field->setClearButtonMode(kit::ui::TextFieldViewMode::WhileEditing);
    background->addSubview(field);
    return field;
}

} // namespace

std::shared_ptr<GetPwdPViewController> GetPwdPViewController::create()
{
    return std::make_shared<GetPwdPViewController>();
}

GetPwdPViewController::GetPwdPViewController()
    : m_timerManager1(TimerManager::create())
{
    setTitle(kit::localized("login_get_pwd"));
}

GetPwdPViewController::~GetPwdPViewController()
{
    m_timerManager1->stopTimer();
    actionQueue()->stopAllActions();
}

void GetPwdPViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    layOutBelowTheBars();
    view()->setBackgroundColor(kit::ui::Color::colorWithPatternImage(Image::imageNamed("home_background")));
    tipViewCtr()->setShowPosition(1);
    navigationItem()->setBackBarButtonItem(
        kit::ui::BarButtonItem::create(kit::localized("return"), kit::ui::BarButtonItemStyle::Bordered, {}));
    auto nextButton = kit::ui::BarButtonItem::create(kit::localized("Next"), kit::ui::BarButtonItemStyle::Bordered,
        [weak = weakSelf<GetPwdPViewController>()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->next();
        });
    // Stays off until getPhoneCodeReturn reports a code sent, since there is nothing to validate
    // before that.
    nextButton->setEnabled(false);
    navigationItem()->setRightBarButtonItem(nextButton);
    buildRows();
}

void GetPwdPViewController::buildRows()
{
    auto root = view();
    // Widths follow the screen. At 320 the phone field spans 75 to 310, the code field 75 to 215
    // and the button 220 to 310.
    double width = root->bounds().width();
    root->addSubview(rowLabel("PhoneNumber", { 10, 20, 60, 38 }));
    m_phoneTextField = fieldOnBackground(*root, { 75, 20, width - 85, 38 });
    m_phoneTextField->setKeyboardType(kit::ui::KeyboardType::NumberPad);
    root->addSubview(rowLabel("VerificationCode", { 10, 63, 60, 38 }));
    m_codeTextField = fieldOnBackground(*root, { 75, 63, width - 180, 38 });
    m_codeButton = kit::ui::Button::create({ width - 100, 66, 90, 32 });
    m_codeButton->setBackgroundImage(Image::imageNamed("reg_red_2"));
    m_codeButton->setTitle(kit::localized("account_get_stamp_tip_action"));
    m_codeButton->titleLabel()->setFont(kit::ui::Font::systemFont(14));
    m_codeButton->addTarget(kit::ui::ControlEvent::TouchUpInside, kit::bindWeak(this, &GetPwdPViewController::acessCode));
    root->addSubview(m_codeButton);
}

void GetPwdPViewController::viewDidAppear(bool animated)
{
    ATViewController::viewDidAppear(animated);
    m_phoneTextField->becomeFirstResponder();
}

std::shared_ptr<kit::ui::BarButtonItem> GetPwdPViewController::nextItem()
{
    return navigationItem()->rightBarButtonItem();
}

void GetPwdPViewController::acessCode()
{
    const std::string& phone = m_phoneTextField->text();
    // Only the length is tested, in UTF-16 units: 10 or 12 digits stop here without a request.
    if (kit::text::utf16Length(phone) != 11)
        return showFailedAlert(kit::localized("login_get_pwd_mobile_error1"));
    // The code button is disabled during the countdown, so this number cannot be replaced while
    // Next is enabled.
    m_phoneNumber = phone;
    getPhoneCode(phone);
    m_codeTextField->becomeFirstResponder();
}

void GetPwdPViewController::getPhoneCode(const std::string& phone)
{
    send(AccountRequests::recoveryPhoneCode(phone));
}

void GetPwdPViewController::startClock()
{
    m_timeNum = kCountdownSeconds;
    m_timerManager1->startTimerWithTimeInterval(1.0, sharedSelf<GetPwdPViewController>(),
        &GetPwdPViewController::clockAction, true);
}

void GetPwdPViewController::clockAction()
{
    // The count is shown before it is lowered: from 3 the ticks show 3, 2 and 1, and the fourth
    // brings the button back.
    if (m_timeNum <= 0)
        return reSetButton();
    m_codeButton->setTitle(std::to_string(m_timeNum));
    --m_timeNum;
}

// Returns to the state the screen opened in, apart from the typed texts. Turning Next off here
// means that a code not submitted in time needs a new request.
void GetPwdPViewController::reSetButton()
{
    m_codeButton->setEnabled(true);
    nextItem()->setEnabled(false);
    m_codeButton->setTitle(kit::localized("account_get_stamp_tip_action"));
    m_timerManager1->stopTimer();
}

void GetPwdPViewController::next()
{
    const std::string& code = m_codeTextField->text();
    if (kit::text::utf16Length(code) != 5)
        return showFailedAlert(kit::localized(kInvalidCode));
    validateCode(code);
}

void GetPwdPViewController::validateCode(const std::string& code)
{
    // The number the code went to, whatever the field shows now.
    send(AccountRequests::validatePhone(m_phoneNumber, code));
}

void GetPwdPViewController::send(const AccountRequest& request)
{
    showWaitingView(std::nullopt);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void GetPwdPViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    ATViewController::tHttpAsyncActionSucess(catalog, value);
    closeWaitingAlertView();
    // The catalog numbers 1 and 2 are distinct within this screen's queue only; the mail screen
    // uses the same two for its own steps.
    if (catalog == AccountRequests::CATALOG_PHONE_CODE)
        getPhoneCodeReturn(AccountReply::read(value));
    else if (catalog == AccountRequests::CATALOG_PHONE_VALIDATE)
        validateCodeReturn(AccountReply::read(value));
}

void GetPwdPViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == AccountRequests::CATALOG_PHONE_CODE || catalog == AccountRequests::CATALOG_PHONE_VALIDATE)
        requestFailed(err);
}

void GetPwdPViewController::getPhoneCodeReturn(const AccountReply& reply)
{
    int retcode = reply.retcode;
    if (retcode == 1) {
        showSucessAlert(kit::localized("login_get_pwd_mobile_succ"));
        // Done only after the service confirms, so a refused number leaves the button ready for
        // another try.
        m_codeButton->setEnabled(false);
        nextItem()->setEnabled(true);
        return startClock();
    }
    if (retcode == -1)
        return showFailedAlert(kit::localized("login_get_pwd_mobile_error"));
    // The code becomes part of the key: -3 looks up phone_errcode_-3, and a reply without retcode
    // looks up phone_errcode_0.
    showFailedAlert(kit::localized(kit::format("phone_errcode_%d", retcode)));
}

void GetPwdPViewController::validateCodeReturn(const AccountReply& reply)
{
    int retcode = reply.retcode;
    if (retcode == 1) {
        // Stops the clock before the next screen covers this one, so that coming back finds a
        // fresh start and not a running count.
        reSetButton();
        auto reset = ReSetPwdViewController::create();
        reset->setUid(reply.uid);
        reset->setHash(reply.hash);
        if (auto navigation = navigationController())
            navigation->pushViewController(reset, true);
        return;
    }
    // -2 gets the same message as a code of the wrong length; the remaining failures share the
    // second text.
    showFailedAlert(kit::localized(retcode == -2 ? kInvalidCode : "VerificationCode_error"));
}

void GetPwdPViewController::requestFailed(const std::string& err)
{
    showFailedAlert(err);
}

} // namespace zelmora
