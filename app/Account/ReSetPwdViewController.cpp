/*
 * Takes a new password twice, compares the entries and sends them with the member id and hash,
 * which must have been set through setUid and setHash before the form is submitted. The bar button
 * and the second field's return key both lead to reSetPwd, which calls reSet only when the entries
 * pass. Retcode 1 brings an alert whose button returns to the root screen; another retcode or a
 * failed request shows an error and leaves the form in place for another try.
 */
#include "Account/ReSetPwdViewController.h"

#include "Account/RegisterForm.h"
#include "Common/WaitingAlertViewController.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/TextField.h"

namespace zelmora {

namespace {

using kit::ui::Image;

} // namespace

std::shared_ptr<ReSetPwdViewController> ReSetPwdViewController::create()
{
    return std::make_shared<ReSetPwdViewController>();
}

ReSetPwdViewController::ReSetPwdViewController()
{
    setTitle(kit::localized("login_get_pwd"));
}

// Requests still under way report to this screen, so they are stopped before it goes.
ReSetPwdViewController::~ReSetPwdViewController()
{
    actionQueue()->stopAllActions();
}

void ReSetPwdViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    layOutBelowTheBars();
    view()->setBackgroundColor(kit::ui::Color::colorWithPatternImage(Image::imageNamed("home_background")));
    tipViewCtr()->setShowPosition(1);
    // The screen owns the button through its navigation item, so the handler holds the screen
    // weakly; a strong capture would keep both alive.
    navigationItem()->setRightBarButtonItem(kit::ui::BarButtonItem::create(kit::localized("login_get_pwd_submit"),
        kit::ui::BarButtonItemStyle::Bordered, [weak = weakSelf<ReSetPwdViewController>()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->reSetPwd();
        }));
    // A row ends 70 points below its start (32 down to the box, 38 for the box), so the first
    // spans 10 to 80 and the second starts 8 points further on, at 88.
    m_pwdTextField = addPasswordRow("new_pwd", 10, kit::ui::ReturnKeyType::Next);
    m_rePwdTextField = addPasswordRow("re_new_pwd", 88, kit::ui::ReturnKeyType::Done);
}

// Builds a label with a boxed secure field under it. In a view 320 wide the box is 300 wide and
// the field inside it 284, leaving 8 on either side.
std::shared_ptr<kit::ui::TextField> ReSetPwdViewController::addPasswordRow(const char* labelKey, double y,
    kit::ui::ReturnKeyType returnKey)
{
    auto root = view();
    double width = root->bounds().width() - 20;
    auto label = kit::ui::Label::create({ 10, y, 150, 30 });
    label->setText(kit::localized(labelKey));
    label->setBackgroundColor(kit::ui::Color::clear());
    root->addSubview(label);
    auto background = kit::ui::ImageView::create({ 10, y + 32, width, 38 });
    background->setImage(Image::imageNamed("get_pwd_bg")->stretchableImageWithLeftCapWidth(10, 17));
    // Image views ignore touches by default, which would also keep them from the field placed
    // inside.
    background->setUserInteractionEnabled(true);
    root->addSubview(background);
    auto field = kit::ui::TextField::create({ 8, 0, width - 16, 38 });
    field->setSecureTextEntry(true);
    field->setReturnKeyType(returnKey);
    field->setClearButtonMode(kit::ui::TextFieldViewMode::WhileEditing);
    field->setEnablesReturnKeyAutomatically(true);
    field->setDelegate(weakSelf<ReSetPwdViewController>());
    background->addSubview(field);
    return field;
}

void ReSetPwdViewController::viewDidAppear(bool animated)
{
    ATViewController::viewDidAppear(animated);
    m_pwdTextField->becomeFirstResponder();
}

// Only the first entry is checked for validity, because the second must then equal it exactly:
// "Abc123" and "abc123" are refused as different.
void ReSetPwdViewController::reSetPwd()
{
    if (!RegisterForm::isValidPassword(m_pwdTextField->text()))
        return showFailedAlert(kit::localized("reg_pass_error"));
    if (m_pwdTextField->text() != m_rePwdTextField->text())
        return showFailedAlert(kit::localized("login_get_pwd_tip"));
    reSet();
}

// Sends whatever the fields hold without checking it, so the way in is reSetPwd.
void ReSetPwdViewController::reSet()
{
    showWaitingView(std::nullopt);
    auto request = AccountRequests::newPassword(m_uid, m_hash, m_pwdTextField->text(), m_rePwdTextField->text());
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void ReSetPwdViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    ATViewController::tHttpAsyncActionSucess(catalog, value);
    closeWaitingAlertView();
    if (catalog == AccountRequests::CATALOG_NEW_PASSWORD)
        reSetReturn(AccountReply::read(value));
}

// Takes the finished action off the queue itself instead of going through the base class, then
// closes the waiting view whatever the catalog.
void ReSetPwdViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == AccountRequests::CATALOG_NEW_PASSWORD)
        reSetFailed(err);
}

void ReSetPwdViewController::reSetReturn(const AccountReply& reply)
{
    if (reply.retcode != 1)
        return showFailedAlert(kit::localized("login_get_pwd_reset_fail"));
    // The screen is the alert's delegate, so leaving waits until the visitor has pressed the
    // button.
    kit::ui::AlertView::create("", kit::localized("login_get_pwd_reset_succ"), weakSelf<ReSetPwdViewController>(),
        kit::localized("ok"))
        ->show();
}

void ReSetPwdViewController::reSetFailed(const std::string& err)
{
    showFailedAlert(err);
}

bool ReSetPwdViewController::textFieldShouldReturn(kit::ui::TextField& textField)
{
    if (&textField == m_pwdTextField.get())
        m_rePwdTextField->becomeFirstResponder();
    else
        reSetPwd();
    return true;
}

// The success alert has a single button, so the index does not matter. Popping to the root drops
// this screen and the others above the root together.
void ReSetPwdViewController::clickedButtonAtIndex(kit::ui::AlertView&, int)
{
    if (auto navigation = navigationController())
        navigation->popToRootViewControllerAnimated(true);
}

} // namespace zelmora
