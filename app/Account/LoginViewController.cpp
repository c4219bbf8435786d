/*
 * Runs the sign-in screen: it restores a saved sign-in, collects account and password from a
 * two-row table, and hands the result to `m_signOn`. Typed text flows from the cells through
 * `valueChangeAction` into `m_account` and `m_password`, which `startLogin` reads, so the members
 * and not the text fields are the source for a sign-in. One object is data source and delegate of
 * both the form table and the completion list, so the table callbacks first compare the table's
 * address. The login type must be set before a sign-on starts, because `signOnWillAnnounce` later
 * reads it. The buttons, check boxes and tables exist only after `viewDidLoad`, and the text
 * fields only once `loginCell` has run.
 */
#include "Account/LoginViewController.h"

#include "Account/GetPwdMViewController.h"
#include "Account/GetPwdPViewController.h"
#include "Account/OpenIdLoginViewController.h"
#include "Account/RegisterTypeViewController.h"
#include "Common/CheckboxButton.h"
#include "Common/LoginOptions.h"
#include "Common/SignOnCredentials.h"
#include "Common/TextFieldTableViewCell.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/EntranceCodes.h"
#include "Modal/LoginType.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TextField.h"

namespace zelmora {

namespace {

constexpr double kLoginRowHeight = 41;
constexpr double kMailRowHeight = 38;
// Marks the password recovery sheet for `clickedButtonAtIndex`. It equals `kSinaWeiboButtonTag`,
// which does no harm because sheet tags and button tags are compared in different methods.
constexpr int kGetPwdSheetTag = 101;

using kit::ui::Color;
using kit::ui::Image;

Color backgroundPattern()
{
    return Color::colorWithPatternImage(Image::imageNamed("home_background.png"));
}

// The completion list is taller on the 4-inch screen of 640 by 1136 pixels.
double tipTableHeight()
{
    // Bounds are in points, so they are multiplied by the scale to compare pixels: 320 by 568
    // points at scale 2 gives 640 by 1136.
    const auto& screen = kit::ui::Screen::mainScreen();
    auto bounds = screen.bounds();
    bool tall = bounds.width() * screen.scale() == 640 && bounds.height() * screen.scale() == 1136;
    return tall ? 155 : 110;
}

// The text of a field once an edit of `range` by `replacement` is made.
std::string textAfterEdit(const std::string& text, kit::ui::Range range, const std::string& replacement)
{
    // With text "ann@", a range at 4 of length 0 and replacement "q", the parts are "ann@", "q"
    // and "", giving "ann@q". A deletion is the same with an empty replacement.
    return kit::text::substringTo(text, range.location) + replacement
        + kit::text::substringFrom(text, range.location + range.length);
}

} // namespace

// The handlers and delegates hold weak pointers to the screen, so it has to be owned by a
// shared_ptr.
std::shared_ptr<LoginViewController> LoginViewController::create()
{
    return std::make_shared<LoginViewController>();
}

LoginViewController::LoginViewController()
    : SigningViewController(SignOnScreen::Login)
{
    setAdTag(kAdTag);
    setTitle(kit::localized("login_button_title"));
    // The options are read here because `viewDidLoad` needs them twice: for the initial state of
    // the check boxes and to decide on the automatic sign-in.
    auto options = LoginOptions::read();
    m_isRememberPwd = options.rempwd;
    m_isAutoLogin = options.autologin;
    // Newer systems extend a view under the navigation bar by default. With no extended edges, the
    // fixed y positions used below count from under the bar.
    if (kit::ui::foundationVersionNumber() > kit::ui::FoundationVersionNumber6_1)
        setEdgesForExtendedLayout(kit::ui::RectEdge::None);
}

const std::vector<std::string>& LoginViewController::mailDomains()
{
    // Built on first use and then shared, so the returned reference stays valid. The order here is
    // the order in which completions are listed.
    static const std::vector<std::string> domains { "qq.com", "163.com", "126.com", "sina.com", "sohu.com",
        "gmail.com", "hotmail.com", "yahoo.com" };
    return domains;
}

void LoginViewController::viewDidLoad()
{
    SigningViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(backgroundPattern());
    // The handler holds the screen weakly; a strong pointer would make the screen and its own bar
    // button keep each other alive.
    navigationItem()->setLeftBarButtonItem(kit::ui::BarButtonItem::create(kit::localized("cancel"),
        kit::ui::BarButtonItemStyle::Bordered, [weak = weakSelf<LoginViewController>()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->cancelLogin();
        }));
    double width = root->bounds().width();
    // Two rows of 41 points make the table 82 high, from y 15 to 97, which leaves a gap before the
    // check boxes at 105.
    m_loginTable = kit::ui::TableView::create({ 10, 15, width - 20, 2 * kLoginRowHeight });
    auto tableBackground = kit::ui::View::create(m_loginTable->bounds());
    tableBackground->setBackgroundColor(backgroundPattern());
    m_loginTable->setBackgroundView(tableBackground);
    m_loginTable->setDataSource(weakSelf<LoginViewController>());
    m_loginTable->setDelegate(weakSelf<LoginViewController>());
    root->addSubview(m_loginTable);
    m_rememberPwd = addCheckBox({ 10, 105, 140, 20 }, "login_remember_pwd", m_isRememberPwd);
    m_autoLogin = addCheckBox({ 160, 105, 150, 20 }, "login_autologin", m_isAutoLogin);
    buildButtons();
    // This comes last because it can start a sign-on at once, and `signOnWillAnnounce` writes to
    // both check boxes without testing them for null.
    signInAutomatically();
}

// Both check boxes are hidden at each appearance but still exist, since `checkBtnClicked` and
// `signOnWillAnnounce` keep their state in step with the flags.
void LoginViewController::viewWillAppear(bool animated)
{
    SigningViewController::viewWillAppear(animated);
    m_rememberPwd->setHidden(true);
    m_autoLogin->setHidden(true);
}

std::shared_ptr<CheckboxButton> LoginViewController::addCheckBox(kit::ui::Rect frame, const char* caption, bool checked)
{
    auto box = CheckboxButton::create(frame);
    box->caption = kit::localized(caption);
    box->checkedImage = "Checked.png";
    box->uncheckedImage = "Unchecked.png";
    box->imageSize = { 16.5, 16.5 };
    box->checked = checked;
    // The box holds this handler, so a raw pointer to the box is valid whenever the handler runs,
    // while a shared one would form a cycle. `checkBtnClicked` uses the address to tell the two
    // boxes apart.
    box->addTarget(kit::ui::ControlEvent::TouchUpInside,
        [weak = weakSelf<LoginViewController>(), raw = box.get()] {
            if (auto self = weak.lock())
                self->checkBtnClicked(*raw);
        });
    view()->addSubview(box);
    return box;
}

void LoginViewController::buildButtons()
{
    auto root = view();
    double width = root->bounds().width();
    // Two buttons share the width with three gaps of 10. At width 320 each is 145 wide: the first
    // starts at 10, the second at 165 and ends at 310.
    double half = (width - 30) / 2;
    auto panel = kit::ui::View::create({ 0, 130, width, 80 });
    root->addSubview(panel);
    m_loginButton = addButton(*panel, { 10, 0, half, 40 }, "login_button_title", "login_btn_nor.png", "login_btn_hi.png");
    m_loginButton->addTarget(kit::ui::ControlEvent::TouchUpInside, kit::bindWeak(this, &LoginViewController::startLogin));
    m_registerButton = addButton(*panel, { 20 + half, 0, half, 40 }, "reg_title", "register_btn_nor.png",
        "register_btn_hi.png");
    m_registerButton->addTarget(kit::ui::ControlEvent::TouchUpInside, kit::bindWeak(this, &LoginViewController::doRegister));
    addForgottenPasswordLink(*panel);

    const std::pair<int, const char*> identities[] = { { kQQButtonTag, "login_qq" }, { kSinaWeiboButtonTag, "login_sinaweibo" } };
    double x = 10;
    for (const auto& [tag, title] : identities) {
        auto button = addButton(*root, { x, 230, half, 40 }, title, "btn_normal", "btn_pressed");
        button->setTag(tag);
        // The tag is copied into the handler because the loop variable refers to `identities`,
        // which is gone when this method returns.
        button->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<LoginViewController>(), tag = tag] {
            if (auto self = weak.lock())
                self->openIdLogin(tag);
        });
        x += half + 10;
    }
    m_dateLabel = kit::ui::Label::create({ 0, root->bounds().height() - 30, width, 20 });
    m_dateLabel->setText(kit::localized("about_tip1"));
    m_dateLabel->setFont(kit::ui::Font::systemFont(12));
    m_dateLabel->setTextColor(Color::grayColor());
    m_dateLabel->setTextAlignment(kit::ui::TextAlignment::Center);
    m_dateLabel->setBackgroundColor(Color::clear());
    // A flexible top margin keeps the label at the bottom edge when the height of the view changes
    // after loading.
    m_dateLabel->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleTopMargin);
    root->addSubview(m_dateLabel);
}

// The key in `title` is localized here, so callers pass string keys and not finished captions.
std::shared_ptr<kit::ui::Button> LoginViewController::addButton(kit::ui::View& parent, kit::ui::Rect frame,
    const char* title, const char* normal, const char* highlighted)
{
    auto button = kit::ui::Button::create(frame);
    button->setTitle(kit::localized(title));
    button->setBackgroundImage(Image::imageNamed(normal));
    button->setBackgroundImage(Image::imageNamed(highlighted), kit::ui::ControlState::Highlighted);
    parent.addSubview(button);
    return button;
}

void LoginViewController::addForgottenPasswordLink(kit::ui::View& parent)
{
    auto font = kit::ui::Font::systemFont(14);
    std::string title = kit::localized("login_get_pwd");
    // The link is as wide as its measured caption plus 35 points, which leaves room for the arrow
    // centred at x 6 whatever the language.
    double width = kit::ui::TextMeasurer::sizeOfText(title, font).width + 35;
    auto link = kit::ui::Button::create({ 7, 47, width, 20 });
    link->setTitle(title);
    link->setTitleColor(Color::grayColor());
    link->titleLabel()->setFont(font);
    auto arrow = kit::ui::ImageView::create(Image::imageNamed("get_pwd_arr"));
    arrow->setCenter({ 6, 10 });
    link->addSubview(arrow);
    link->addTarget(kit::ui::ControlEvent::TouchUpInside, kit::bindWeak(this, &LoginViewController::getPwd));
    parent.addSubview(link);
}

// An open identity takes precedence: that path returns before the saved account is read and sends
// neither statistics event. On the account path "LoginBegin" is sent in both cases, after
// "LoginAuto" if the sign-in started by itself.
void LoginViewController::signInAutomatically()
{
    int32_t openIdType = SignOnCredentials::autoLoginOpenId();
    if (openIdType != LoginType::Account)
        return openIdLoginWithType(openIdType);
    // Called even when automatic sign-in is off, because it also fills the members that
    // `loginCell` shows in the form.
    int restored = getSavedAccount();
    if (m_isAutoLogin && restored == 2) {
        startLogin();
        statTrackerEvent(std::string("LoginAuto"), std::string("LoginAuto"));
    }
    statTrackerEvent(std::string("LoginBegin"), std::string("LoginBegin"));
}

int LoginViewController::getSavedAccount()
{
    auto saved = SignOnCredentials::savedAccount();
    m_account = saved.account;
    m_password = saved.password;
    // Counts the account first, as if the password were present, and takes one off below if it is
    // not kept. A saved account and password with `m_isRememberPwd` false start at 2, the password
    // is cleared and 1 is returned, so no automatic sign-in follows.
    int result = m_account.empty() ? 1 : 2;
    if (!m_password.empty() && m_isRememberPwd)
        return result;
    m_password.clear();
    return result - 1;
}

// The fields are null until `loginCell` has built their rows, and an automatic sign-in can come
// here before that.
void LoginViewController::endEditing()
{
    for (const auto& field : { m_accountTextField, m_passwordTextField }) {
        if (field)
            field->resignFirstResponder();
    }
}

void LoginViewController::startLogin()
{
    endEditing();
    std::string trimmed = kit::text::trim(m_account);
    if (trimmed.empty() || m_password.empty())
        return showFailedAlert(kit::localized("account_password_empty"));
    // Set before the sign-on starts, since an earlier tap on an open identity may have left
    // another type and `signOnWillAnnounce` acts only on this one.
    setLoginType(LoginType::Account);
    m_signOn.doSignin(kit::text::toLowerAscii(trimmed), m_password, 1, m_account);
}

// Translates a button tag into a login type. A tag that matches neither button passes on the
// current type.
void LoginViewController::openIdLogin(int buttonTag)
{
    int32_t type = loginType();
    if (buttonTag == kQQButtonTag)
        type = LoginType::OpenIdPlatform1;
    else if (buttonTag == kSinaWeiboButtonTag)
        type = LoginType::OpenIdPlatform2;
    openIdLoginWithType(type);
}

// An unknown type keeps the screen's current one.
void LoginViewController::openIdLoginWithType(int32_t openIdType)
{
    if (openIdType == LoginType::OpenIdPlatform1 || openIdType == LoginType::OpenIdPlatform2)
        setLoginType(openIdType);
    // Looked up by `loginType()` and not by the argument, so an unknown type uses the screen's
    // current one. A complete stored identity signs in directly; otherwise the user is sent to the
    // open identity screen, provided there is a navigation controller.
    auto identity = SignOnCredentials::openIdentity(loginType());
    if (identity.isComplete())
        return doSignin(identity.uid, identity.md5pass, 1);
    if (auto navigation = navigationController())
        navigation->pushViewController(OpenIdLoginViewController::create(loginType()), true);
}

void LoginViewController::doRegister()
{
    statTrackerEvent(std::string("LoginRegister"), std::nullopt);
    // Registration creates an ordinary account, so a type left from an open identity attempt is
    // replaced here and on the next screen.
    setLoginType(LoginType::Account);
    auto choice = RegisterTypeViewController::create();
    choice->setLoginType(LoginType::Account);
    if (auto navigation = navigationController())
        navigation->pushViewController(choice, true);
}

void LoginViewController::getPwd()
{
    // The order of the two titles is a contract with `clickedButtonAtIndex`: mail is index 0,
    // mobile is index 1.
    auto sheet = kit::ui::ActionSheet::create("", weakSelf<LoginViewController>(), kit::localized("cancel"), "",
        { kit::localized("login_get_pwd_mail"), kit::localized("login_get_pwd_mobile") });
    sheet->setTag(kGetPwdSheetTag);
    sheet->showInView(view());
}

// Any index other than 0 and 1, such as that of the cancel button, leaves the screen as it is.
void LoginViewController::clickedButtonAtIndex(kit::ui::ActionSheet& actionSheet, int buttonIndex)
{
    auto navigation = navigationController();
    if (!navigation || actionSheet.tag() != kGetPwdSheetTag)
        return;
    if (buttonIndex == 0)
        navigation->pushViewController(GetPwdMViewController::create(), true);
    else if (buttonIndex == 1)
        navigation->pushViewController(GetPwdPViewController::create(), true);
}

void LoginViewController::cancelLogin()
{
    cancelAllActions();
    endEditing();
    auto services = AppDelegateServices::current();
    if (!services)
        return;
    // A screen reached by a jump leads on to the welcome center; in other cases the modal
    // navigation is dismissed. The caller chooses through `setCome_from`.
    if (m_come_from == ComeFrom::SignInByJump)
        services->gotoWelcomeCenter();
    else
        services->dismissAddtionNav(true);
}

// Keeps the rule that automatic sign-in implies a remembered password. With both on, a tap on
// remember turns both off; with both off, a tap on automatic turns both on.
void LoginViewController::checkBtnClicked(CheckboxButton& box)
{
    if (&box == m_rememberPwd.get()) {
        m_isRememberPwd = !m_isRememberPwd;
        m_isAutoLogin = m_isAutoLogin && m_isRememberPwd;
    } else if (&box == m_autoLogin.get()) {
        m_isAutoLogin = !m_isAutoLogin;
        m_isRememberPwd = m_isRememberPwd || m_isAutoLogin;
    }
    // One tap can change both flags, so both boxes are updated. `checked` is a plain field, so
    // each box must also be asked to redraw.
    m_rememberPwd->checked = m_isRememberPwd;
    m_autoLogin->checked = m_isAutoLogin;
    m_rememberPwd->setNeedsDisplay();
    m_autoLogin->setNeedsDisplay();
}

// Open identity sign-ins leave the flags alone, as they have no typed password to remember.
void LoginViewController::signOnWillAnnounce()
{
    if (loginType() != LoginType::Account)
        return;
    // An account sign-in is remembered and automatic from now on, whatever the boxes said.
    m_isRememberPwd = m_isAutoLogin = true;
    m_rememberPwd->checked = m_autoLogin->checked = true;
}

void LoginViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    // The shared sign-on sees each reply first and returns true for those it handles; the rest go
    // to the base class. The failure path below follows the same order.
    if (!m_signOn.tHttpAsyncActionSucess(catalog, value))
        SigningViewController::tHttpAsyncActionSucess(catalog, value);
}

void LoginViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    if (!m_signOn.tHttpAsyncActionFailed(catalog, err))
        SigningViewController::tHttpAsyncActionFailed(catalog, err);
}

std::vector<std::string> LoginViewController::completionsFor(const std::string& typed) const
{
    auto parts = kit::text::split(typed, "@");
    if (parts.size() != 2)
        return {};
    std::vector<std::string> completions;
    for (const auto& domain : mailDomains()) {
        // In the format the middle "@" is literal and stands between two `%@` placeholders.
        if (parts[1].empty() || domain.starts_with(parts[1]))
            completions.push_back(kit::format("%@@%@", parts[0], domain));
    }
    return completions;
}

// The form has two fixed rows; another table is taken to be the completion list, whose length
// follows `m_tempMailArray`.
int LoginViewController::numberOfRowsInSection(kit::ui::TableView& tableView, int)
{
    return &tableView == m_loginTable.get() ? 2 : int(m_tempMailArray.size());
}

double LoginViewController::heightForRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath)
{
    return &tableView == m_loginTable.get() ? kLoginRowHeight : kMailRowHeight;
}

std::shared_ptr<kit::ui::TableViewCell> LoginViewController::cellForRowAtIndexPath(kit::ui::TableView& tableView,
    kit::ui::IndexPath indexPath)
{
    if (&tableView == m_loginTable.get())
        return loginCell(tableView, indexPath.row);
    return mailCell(tableView, indexPath.row);
}

std::shared_ptr<kit::ui::TableViewCell> LoginViewController::loginCell(kit::ui::TableView& tableView, int row)
{
    auto cell = tableView.dequeueReusableCell<TextFieldTableViewCell>("loginInfoCell");
    if (!cell) {
        cell = TextFieldTableViewCell::create("loginInfoCell");
        cell->createLayout("");
        cell->setBackgroundColor(Color::clear());
        cell->setSelectionStyle(kit::ui::TableViewCellSelectionStyle::None);
    }
    int rows = numberOfRowsInSection(tableView, 0);
    // Picks the background by position: 0 for a single row, 1 for the first, 3 for the last, 2 for
    // those between. With two rows, row 0 gets 1 and row 1 gets 3.
    int imageIndex = rows < 2 ? 0 : row == 0 ? 1 : row == rows - 1 ? 3 : 2;
    cell->setBackgroundView(kit::ui::ImageView::create(Image::imageNamed(kit::format("more_cell_bg_%d", imageIndex))));
    cell->setValueDelegate(weakSelf<LoginViewController>());
    auto field = cell->textField();
    field->setDelegate(weakSelf<LoginViewController>());
    field->setClearButtonMode(kit::ui::TextFieldViewMode::Always);
    field->setEnablesReturnKeyAutomatically(true);
    // From here on each setting is applied on every pass, because a reused cell may have served
    // the other row and would keep its secure entry or keyboard.
    bool isAccount = row == 0;
    field->setPlaceholder(kit::localized(isAccount ? "login_account" : "login_password"));
    // Text comes from the members, so a reload of the table does not lose what was typed.
    field->setText(isAccount ? m_account : m_password);
    field->setSecureTextEntry(!isAccount);
    field->setKeyboardType(isAccount ? kit::ui::KeyboardType::EmailAddress : kit::ui::KeyboardType::Default);
    field->setReturnKeyType(isAccount ? kit::ui::ReturnKeyType::Next : kit::ui::ReturnKeyType::Go);
    // `valueChangeAction` receives this id and uses it to choose the member to update, so the
    // strings must match there.
    cell->setCellID(isAccount ? "account" : "pwd");
    (isAccount ? m_accountTextField : m_passwordTextField) = field;
    return cell;
}

std::shared_ptr<kit::ui::TableViewCell> LoginViewController::mailCell(kit::ui::TableView& tableView, int row)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier("loginMailCell");
    if (!cell) {
        cell = kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, "loginMailCell");
        cell->textLabel()->setFont(kit::ui::Font::systemFont(16));
        cell->textLabel()->setBackgroundColor(Color::clear());
        cell->setBackgroundColor(Color::clear());
    }
    // The list can shrink between a layout and this call, so a row past its end gets an empty
    // text.
    cell->textLabel()->setText(size_t(row) < m_tempMailArray.size() ? m_tempMailArray[size_t(row)] : std::string());
    return cell;
}

void LoginViewController::didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath)
{
    if (&tableView != m_tipTableView.get() || size_t(indexPath.row) >= m_tempMailArray.size())
        return;
    tableView.deselectRowAtIndexPath(indexPath, true);
    // The member is set directly as well as the field, so `startLogin` sees the chosen address
    // without depending on an edit callback.
    m_account = m_tempMailArray[size_t(indexPath.row)];
    if (m_accountTextField)
        m_accountTextField->setText(m_account);
    // Moving the focus ends editing in the account field, and `textFieldShouldEndEditing` then
    // closes the list.
    if (m_passwordTextField)
        m_passwordTextField->becomeFirstResponder();
}

// Follows the return keys set in `loginCell`: Next moves to the password, Go signs in.
bool LoginViewController::textFieldShouldReturn(kit::ui::TextField& textField)
{
    if (&textField == m_accountTextField.get() && m_passwordTextField)
        m_passwordTextField->becomeFirstResponder();
    else if (&textField == m_passwordTextField.get())
        startLogin();
    return true;
}

bool LoginViewController::textFieldShouldEndEditing(kit::ui::TextField& textField)
{
    if (&textField == m_accountTextField.get())
        closeTipTable();
    return true;
}

bool LoginViewController::shouldChangeCharactersInRange(kit::ui::TextField& textField, kit::ui::Range range,
    const std::string& replacementString)
{
    if (&textField != m_accountTextField.get())
        return true;
    // This runs before the edit is applied, so the field still holds the old text and the coming
    // text has to be worked out. The edit itself is accepted in every case.
    m_tempMailArray = completionsFor(textAfterEdit(textField.text(), range, replacementString));
    if (m_tempMailArray.empty())
        closeTipTable();
    else
        showTipTable();
    return true;
}

void LoginViewController::valueChangeAction(const std::string& value, const std::string& cellID)
{
    if (cellID == "account")
        m_account = value;
    else if (cellID == "pwd")
        m_password = value;
}

void LoginViewController::touchesBegan(const kit::ui::TouchSet& touches, const kit::ui::Event* event)
{
    endEditing();
    SigningViewController::touchesBegan(touches, event);
}

void LoginViewController::buildTipTable()
{
    auto table = m_loginTable->frame();
    double height = tipTableHeight();
    // The list starts 42 points below the table's top, just under the 41-point account row, and so
    // covers the password row while open.
    m_tipTableViewBg = kit::ui::ImageView::create({ table.minX(), table.minY() + 42, table.width(), height });
    m_tipTableViewBg->setImage(Image::imageNamed("login_tiptab_bg")->stretchableImageWithLeftCapWidth(5, 5));
    // Image views ignore touches by default, which would also block the table placed inside this
    // one.
    m_tipTableViewBg->setUserInteractionEnabled(true);
    m_tipTableView = kit::ui::TableView::create({ 3, 3, table.width() - 6, height - 6 });
    m_tipTableView->setBackgroundColor(Color::clear());
    m_tipTableView->setDataSource(weakSelf<LoginViewController>());
    m_tipTableView->setDelegate(weakSelf<LoginViewController>());
    m_tipTableViewBg->addSubview(m_tipTableView);
}

// Built on first need and then reused. Adding it again puts it back after `closeTipTable` and on
// top of its siblings; the reload picks up the new `m_tempMailArray`.
void LoginViewController::showTipTable()
{
    if (!m_tipTableViewBg)
        buildTipTable();
    view()->addSubview(m_tipTableViewBg);
    m_tipTableView->reloadData();
}

// Only takes the list off the screen. The views are kept for the next opening, and calling this
// while it is closed does nothing.
void LoginViewController::closeTipTable()
{
    if (m_tipTableViewBg && m_tipTableViewBg->superview())
        m_tipTableViewBg->removeFromSuperview();
}

} // namespace zelmora
