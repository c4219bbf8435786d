/*
 * Asks for a mail address and sends it to the recovery service. The button and the keyboard's Done
 * key both lead to submitAction, which tests the text before submit() queues the request under a
 * waiting view. The reply comes back through the two tHttpAsyncAction methods, which close that
 * view and pass the outcome on by catalog number; a confirmed request shows an alert whose button
 * leaves the screen.
 */
#include "Account/GetPwdMViewController.h"

#include "Account/RegisterForm.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextField.h"

namespace zelmora {

namespace {

using kit::ui::Image;

} // namespace

std::shared_ptr<GetPwdMViewController> GetPwdMViewController::create()
{
    return std::make_shared<GetPwdMViewController>();
}

GetPwdMViewController::GetPwdMViewController()
{
    setTitle(kit::localized("login_get_pwd"));
}

GetPwdMViewController::~GetPwdMViewController()
{
    // Stops what is still queued, since its replies are meant for a screen that is going away.
    actionQueue()->stopAllActions();
}

void GetPwdMViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    layOutBelowTheBars();
    auto root = view();
    root->setBackgroundColor(kit::ui::Color::colorWithPatternImage(Image::imageNamed("home_background")));
    double width = root->bounds().width() - 20;
    auto tip = kit::ui::Label::create({ 10, 15, width, 0 });
    tip->setFont(kit::ui::Font::systemFont(14));
    tip->setNumberOfLines(0);
    tip->setBackgroundColor(kit::ui::Color::clear());
    tip->setText(kit::localized("login_get_pwd_mail_tip"));
    // The label starts with no height because that depends on the localized text: sizeThatFits
    // wraps it at the fixed width, with 10000 as ample room downwards.
    tip->setFrame({ 10, 15, width, tip->sizeThatFits({ width, 10000 }).height });
    root->addSubview(tip);

    // Everything below hangs from the measured tip. A tip 34 high ends at 49, so the field sits at
    // 59 and the button at 59 + 38 + 12 = 109.
    double fieldY = tip->frame().maxY() + 10;
    auto background = kit::ui::ImageView::create({ 10, fieldY, width, 38 });
    background->setImage(Image::imageNamed("get_pwd_bg")->stretchableImageWithLeftCapWidth(10, 17));
    // Needed for the text field inside: a view that takes no touches passes none to its subviews.
    background->setUserInteractionEnabled(true);
    root->addSubview(background);
    m_mailTextField = kit::ui::TextField::create({ 8, 0, width - 16, 38 });
    m_mailTextField->setPlaceholder(kit::localized("login_get_pwd_mail_placeholder"));
    m_mailTextField->setClearButtonMode(kit::ui::TextFieldViewMode::WhileEditing);
    m_mailTextField->setReturnKeyType(kit::ui::ReturnKeyType::Done);
    m_mailTextField->setEnablesReturnKeyAutomatically(true);
    m_mailTextField->setKeyboardType(kit::ui::KeyboardType::EmailAddress);
    m_mailTextField->setAutocapitalizationType(kit::ui::TextAutocapitalizationType::None);
    m_mailTextField->setDelegate(weakSelf<GetPwdMViewController>());
    background->addSubview(m_mailTextField);

    auto submitButton = kit::ui::Button::create({ 10, background->frame().maxY() + 12, width, 38 });
    submitButton->setBackgroundImage(Image::imageNamed("btn_normal"));
    submitButton->setBackgroundImage(Image::imageNamed("btn_pressed"), kit::ui::ControlState::Highlighted);
    submitButton->setTitle(kit::localized("login_get_pwd_submit"));
    submitButton->addTarget(kit::ui::ControlEvent::TouchUpInside, kit::bindWeak(this, &GetPwdMViewController::submitAction));
    root->addSubview(submitButton);
}

void GetPwdMViewController::viewDidAppear(bool animated)
{
    ATViewController::viewDidAppear(animated);
    m_mailTextField->becomeFirstResponder();
}

void GetPwdMViewController::submitAction()
{
    view()->endEditing(true);
    if (RegisterForm::containsMailAddress(m_mailTextField->text()))
        submit();
    else
        showFailedAlert(kit::localized("login_get_pwd_mail_err"));
}

// Reads the field as it is and tests nothing, so checking the address belongs to the caller.
void GetPwdMViewController::submit()
{
    send(AccountRequests::submitMail(m_mailTextField->text()));
}

void GetPwdMViewController::check()
{
    send(AccountRequests::checkMail(m_mailTextField->text()));
}

void GetPwdMViewController::send(const AccountRequest& request)
{
    showWaitingView(std::nullopt);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void GetPwdMViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    ATViewController::tHttpAsyncActionSucess(catalog, value);
    // Closed before the outcome is handled, so that an alert or a following request's waiting view
    // does not meet the old one.
    closeWaitingAlertView();
    if (catalog == AccountRequests::CATALOG_MAIL_SUBMIT)
        submitReturn(AccountReply::read(value));
    else if (catalog == AccountRequests::CATALOG_MAIL_CHECK)
        checkReturn(AccountReply::read(value));
}

void GetPwdMViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    // The success path goes through the base class; here the finished action is taken off the
    // queue directly.
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == AccountRequests::CATALOG_MAIL_SUBMIT || catalog == AccountRequests::CATALOG_MAIL_CHECK)
        requestFailed(err);
}

void GetPwdMViewController::submitReturn(const AccountReply& reply)
{
    int retcode = reply.retcode;
    if (retcode == 1) {
        // This screen is the alert's delegate, so a press of its button arrives in
        // clickedButtonAtIndex, which pops the screen.
        auto alert = kit::ui::AlertView::create("", kit::localized("login_get_pwd_mail_succ"),
            weakSelf<GetPwdMViewController>(), kit::localized("ok"));
        alert->show();
        return;
    }
    // -3 has its own message; the other codes, including the 0 of a reply without retcode, get the
    // general one.
    showFailedAlert(kit::localized(retcode == -3 ? "login_get_pwd_mail_error" : "login_get_pwd_mail_error1"));
}

void GetPwdMViewController::checkReturn(const AccountReply& reply)
{
    int retcode = reply.retcode;
    if (retcode == -1)
        showFailedAlert(kit::localized("login_get_pwd_mail_error"));
    else if (retcode == 1)
        submit();
}

void GetPwdMViewController::requestFailed(const std::string& err)
{
    showFailedAlert(err);
}

bool GetPwdMViewController::textFieldShouldReturn(kit::ui::TextField&)
{
    submitAction();
    return true;
}

void GetPwdMViewController::clickedButtonAtIndex(kit::ui::AlertView&, int)
{
    // The alert from submitReturn carries just the ok button, so the index does not matter.
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

} // namespace zelmora
