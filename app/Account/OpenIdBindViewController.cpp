/*
 * Offers two ways to go on with an open identity that has no account yet: fill in a registration
 * form, or bind it to an existing account. Binding takes two requests in sequence: `doBind` sends
 * the identity and the typed account, and a good reply supplies the uid and password digest with
 * which the sign-on then runs. Replies to both arrive in the same two callbacks, where `m_signOn`
 * is asked first. `m_openIdMesDict` carries the identity and must be set before either button is
 * used. The controls sit in `m_rootView`, which slides up while the keyboard is shown.
 */
#include "Account/OpenIdBindViewController.h"

#include "Account/RegisterViewController.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "Extends/NSDictionary+Additions.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TextField.h"

namespace zelmora {

namespace {

constexpr double kMargin = 10;
constexpr double kRowHeight = 40;

using kit::ui::Image;

// The label has no frame yet; each caller sizes and places it.
std::shared_ptr<kit::ui::Label> centredLabel(const std::string& text, kit::ui::Font font)
{
    auto label = kit::ui::Label::create();
    label->setText(text);
    label->setFont(std::move(font));
    label->setTextAlignment(kit::ui::TextAlignment::Center);
    label->setBackgroundColor(kit::ui::Color::clear());
    return label;
}

} // namespace

std::shared_ptr<OpenIdBindViewController> OpenIdBindViewController::create()
{
    return std::make_shared<OpenIdBindViewController>();
}

OpenIdBindViewController::OpenIdBindViewController()
    : SigningViewController(SignOnScreen::OpenIdBind)
{
}

void OpenIdBindViewController::viewDidLoad()
{
    SigningViewController::viewDidLoad();
    layOutBelowTheBars();
    setTitle(kit::localized("openId_bind"));
    view()->setBackgroundColor(kit::ui::Color::colorWithPatternImage(Image::imageNamed("home_background.png")));
    setUpRootView();
}

void OpenIdBindViewController::setUpRootView()
{
    // A separate container lets the keyboard code move the controls while the patterned background
    // stays still.
    m_rootView = kit::ui::View::create(view()->bounds());
    view()->addSubview(m_rootView);
    // Each helper returns its bottom edge, from which the next position is counted. If the second
    // label ends at 160, the account row spans 175 to 215, the password row 215 to 255 without a
    // gap, and the bind button starts at 285.
    double y = addLabel("openId_bind_noaccount", 20);
    y = addButton("openId_bind_fill_information", y + 20, &OpenIdBindViewController::nextBtnAction);
    y = addLabel("openId_bind_haveaccount", y + 40);
    m_accountTextField = addFieldRow("more_cell_bg_1", "openId_bind_account", y + 15, 100);
    m_accountTextField->setPlaceholder(kit::localized("login_account"));
    m_accountTextField->setKeyboardType(kit::ui::KeyboardType::EmailAddress);
    m_accountTextField->setReturnKeyType(kit::ui::ReturnKeyType::Next);
    m_passwordTextField = addFieldRow("more_cell_bg_3", "openId_bind_password", y + 15 + kRowHeight, 101);
    m_passwordTextField->setPlaceholder(kit::localized("login_password"));
    m_passwordTextField->setSecureTextEntry(true);
    m_passwordTextField->setReturnKeyType(kit::ui::ReturnKeyType::Go);
    addButton("openId_bind", y + 15 + 2 * kRowHeight + 30, &OpenIdBindViewController::bindBtnAction);
}

// Answers the label's bottom edge.
double OpenIdBindViewController::addLabel(const char* key, double y)
{
    auto label = centredLabel(kit::localized(key), kit::ui::Font::systemFont(16));
    // The size must be fitted before the frame is set, because the frame below reuses the fitted
    // width and height.
    label->sizeToFit();
    label->setFrame({ kMargin, y, label->frame().width(), label->frame().height() });
    m_rootView->addSubview(label);
    return label->frame().maxY();
}

// Answers the button's bottom edge.
double OpenIdBindViewController::addButton(const char* key, double y, void (OpenIdBindViewController::*action)())
{
    double width = m_rootView->bounds().width() - 2 * kMargin;
    auto button = kit::ui::Button::create({ kMargin, y, width, kRowHeight });
    button->setBackgroundImage(Image::imageNamed("btn_normal"));
    button->setBackgroundImage(Image::imageNamed("btn_pressed"), kit::ui::ControlState::Highlighted);
    // The caption is a label laid over the whole button, not the button's own title.
    auto caption = centredLabel(kit::localized(key), kit::ui::Font::boldSystemFont(16));
    caption->setTextColor(kit::ui::Color::whiteColor());
    caption->setFrame(button->bounds());
    button->addSubview(caption);
    button->addTarget(kit::ui::ControlEvent::TouchUpInside, kit::bindWeak(this, action));
    m_rootView->addSubview(button);
    return button->frame().maxY();
}

std::shared_ptr<kit::ui::TextField> OpenIdBindViewController::addFieldRow(const char* image, const char* label,
    double y, int tag)
{
    double width = m_rootView->bounds().width() - 2 * kMargin;
    auto row = kit::ui::ImageView::create({ kMargin, y, width, kRowHeight });
    row->setImage(Image::imageNamed(image));
    // Needed for the text field inside to receive touches, as image views ignore them by default.
    row->setUserInteractionEnabled(true);
    m_rootView->addSubview(row);
    auto title = centredLabel(kit::localized(label), kit::ui::Font::systemFont(16));
    title->sizeToFit();
    title->setFrame({ kMargin, 0, title->frame().width(), kRowHeight });
    row->addSubview(title);
    // The field takes what the title leaves. With a row of 300 and a title 40 wide, the title ends
    // at 50, the field starts at 60 and is 230 wide, ending 10 before the row's edge.
    double fieldX = title->frame().maxX() + 10;
    auto field = kit::ui::TextField::create({ fieldX, 0, width - fieldX - kMargin, kRowHeight });
    field->setEnablesReturnKeyAutomatically(true);
    field->setClearButtonMode(kit::ui::TextFieldViewMode::Always);
    // Stops the keyboard from capitalizing the first letter of an account or password.
    field->setAutocapitalizationType(kit::ui::TextAutocapitalizationType::None);
    field->setTag(tag);
    field->setDelegate(weakSelf<OpenIdBindViewController>());
    row->addSubview(field);
    return field;
}

// Observing starts at each appearance and stops in `viewWillDisappear`, so a keyboard opened on a
// screen pushed over this one does not move these controls.
void OpenIdBindViewController::viewWillAppear(bool animated)
{
    SigningViewController::viewWillAppear(animated);
    auto& center = kit::NotificationCenter::defaultCenter();
    m_keyboardShow = center.addObserver(kit::ui::KeyboardWillShowNotification,
        [weak = weakSelf<OpenIdBindViewController>()](const kit::Notification&) {
            if (auto self = weak.lock())
                self->keyboardWillShow();
        });
    m_keyboardHide = center.addObserver(kit::ui::KeyboardWillHideNotification,
        [weak = weakSelf<OpenIdBindViewController>()](const kit::Notification&) {
            if (auto self = weak.lock())
                self->keyboardWillHide();
        });
}

void OpenIdBindViewController::viewWillDisappear(bool animated)
{
    SigningViewController::viewWillDisappear(animated);
    // Dropping the tokens ends the observation; `viewWillAppear` creates new ones on return.
    m_keyboardShow.reset();
    m_keyboardHide.reset();
}

void OpenIdBindViewController::keyboardWillShow()
{
    moveRootView(-kKeyboardLift);
}

void OpenIdBindViewController::keyboardWillHide()
{
    moveRootView(0);
}

// `y` is an absolute position, not an offset, so repeated show notifications do not lift the view
// further and 0 restores it.
void OpenIdBindViewController::moveRootView(double y)
{
    // The animation holds the view itself and not the screen, so it can finish even if the screen
    // goes away.
    kit::ui::View::animateWithDuration(0.3, [root = m_rootView, y] {
        auto frame = root->frame();
        root->setFrame({ frame.minX(), y, frame.width(), frame.height() });
    });
}

void OpenIdBindViewController::nextBtnAction()
{
    auto form = RegisterViewController::create();
    // The form gets both the identity and the login type, so the new account can be tied to the
    // same identity.
    form->setOpenIdMesDict(m_openIdMesDict);
    form->setLoginType(loginType());
    if (auto navigation = navigationController())
        navigation->pushViewController(form, true);
}

// Shared by the bind button and the Go key. Both texts are used as typed, without trimming, so
// blanks count as content.
void OpenIdBindViewController::startBind()
{
    view()->endEditing(true);
    if (m_accountTextField->text().empty() || m_passwordTextField->text().empty())
        return showFailedAlert(kit::localized("account_password_empty"));
    doBind();
}

void OpenIdBindViewController::doBind()
{
    // Each outcome must close this waiting view again: `openIdBindReturn` and `openIdBindFailed`
    // both do so first.
    showWaitingView(std::nullopt);
    // A key absent from the dictionary becomes an empty string, and the request is still sent.
    OpenIdentityKeys identity { getWholeStringValueForKey(m_openIdMesDict, "openid", ""),
        getWholeStringValueForKey(m_openIdMesDict, "openplat", ""),
        getWholeStringValueForKey(m_openIdMesDict, "serverkey", "") };
    auto request = AccountRequests::bindOpenIdentity(identity, m_accountTextField->text(), m_passwordTextField->text());
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void OpenIdBindViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    if (m_signOn.tHttpAsyncActionSucess(catalog, value))
        return;
    // The finished action leaves the queue before its reply is handled, since `openIdBindReturn`
    // can start the next request at once.
    actionQueue()->removeFinishedAction(catalog);
    if (catalog == AccountRequests::CATALOG_OPEN_ID_BIND)
        openIdBindReturn(AccountReply::read(value));
}

void OpenIdBindViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    if (m_signOn.tHttpAsyncActionFailed(catalog, err))
        return;
    actionQueue()->removeFinishedAction(catalog);
    if (catalog == AccountRequests::CATALOG_OPEN_ID_BIND)
        openIdBindFailed(err);
}

void OpenIdBindViewController::openIdBindReturn(const AccountReply& reply)
{
    closeWaitingAlertView();
    // The service answered but refused, so a fixed localized text is shown; `openIdBindFailed`
    // shows the error text it was given instead.
    if (reply.retcode != 1)
        return showFailedAlert(kit::localized("openId_bind_failed"));
    // The sign-on uses the values from the reply, not the typed ones, because it expects the uid
    // and the digest.
    m_account = reply.uid;
    m_password = reply.md5pass;
    doSignin(m_account, m_password, 1);
}

void OpenIdBindViewController::openIdBindFailed(const std::string& err)
{
    closeWaitingAlertView();
    showFailedAlert(err);
}

// The fields are told apart by address, not by tag: Next in the account row moves on, Go in the
// password row binds.
bool OpenIdBindViewController::textFieldShouldReturn(kit::ui::TextField& textField)
{
    if (&textField == m_accountTextField.get())
        m_passwordTextField->becomeFirstResponder();
    else
        startBind();
    return true;
}

void OpenIdBindViewController::touchesBegan(const kit::ui::TouchSet& touches, const kit::ui::Event* event)
{
    view()->endEditing(true);
    SigningViewController::touchesBegan(touches, event);
}

} // namespace zelmora
