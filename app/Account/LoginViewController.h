#pragma once

// The sign-in screen (screen code 9), the only screen of the application delegate's modal
// navigation when it is shown: sign-in with account and password, the open-identity sign-ins,
// the ways to registration and to password recovery. At load it signs in by itself when the
// last sign-in asked for it: an open identity named by AutoLoginOpenId, or the saved account and
// password when the login options say so. The sign-on is the shared exchange (catalog 1).
//
// Its tables: the account table (two form rows) and the mail-domain completion list that opens
// under the account row while the typed account holds one "@".

#include "Account/SigningViewController.h"
#include "Common/JumpCodes.h"
#include "Common/TextFieldTableViewCellDelegate.h"

#include "kit/ui/ActionSheet.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"
#include "kit/ui/TextFieldDelegate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class Button;
class ImageView;
class Label;
class TableView;
class TextField;
}

namespace zelmora {

class CheckboxButton;

class LoginViewController final : public SigningViewController,
                                  public kit::ui::TableViewDataSource,
                                  public kit::ui::TableViewDelegate,
                                  public kit::ui::TextFieldDelegate,
                                  public TextFieldTableViewCellDelegate,
                                  public kit::ui::ActionSheetDelegate {
public:
    static constexpr int32_t kAdTag = JumpCode::SignIn;
    static constexpr int kQQButtonTag = 100;
    static constexpr int kSinaWeiboButtonTag = 101;

    static std::shared_ptr<LoginViewController> create();
    LoginViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The saved account and password: 2 both restored, 1 one of them, 0 neither.
    int getSavedAccount();
    void startLogin();
    void openIdLogin(int buttonTag);
    void openIdLoginWithType(int32_t openIdType);
    void doRegister();
    void getPwd();
    void cancelLogin();
    void checkBtnClicked(CheckboxButton& box);

    // The completions of a typed account: the name with each domain that begins with what follows
    // its one "@"; none unless there is exactly one "@".
    std::vector<std::string> completionsFor(const std::string& typed) const;
    static const std::vector<std::string>& mailDomains();

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void signOnWillAnnounce() override;

    int numberOfRowsInSection(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    bool textFieldShouldReturn(kit::ui::TextField& textField) override;
    bool textFieldShouldEndEditing(kit::ui::TextField& textField) override;
    bool shouldChangeCharactersInRange(kit::ui::TextField& textField, kit::ui::Range range,
        const std::string& replacementString) override;
    void valueChangeAction(const std::string& value, const std::string& cellID) override;
    void clickedButtonAtIndex(kit::ui::ActionSheet& actionSheet, int buttonIndex) override;
    void touchesBegan(const kit::ui::TouchSet& touches, const kit::ui::Event* event) override;

    void setCome_from(uint32_t comeFrom) { m_come_from = comeFrom; }

private:
    void buildButtons();
    std::shared_ptr<kit::ui::Button> addButton(kit::ui::View& parent, kit::ui::Rect frame, const char* title,
        const char* normal, const char* highlighted);
    void addForgottenPasswordLink(kit::ui::View& parent);
    std::shared_ptr<CheckboxButton> addCheckBox(kit::ui::Rect frame, const char* caption, bool checked);
    void signInAutomatically();
    void endEditing();
    std::shared_ptr<kit::ui::TableViewCell> loginCell(kit::ui::TableView& tableView, int row);
    std::shared_ptr<kit::ui::TableViewCell> mailCell(kit::ui::TableView& tableView, int row);
    void showTipTable();
    void closeTipTable();
    void buildTipTable();

    std::string m_account;
    std::string m_password;
    bool m_isRememberPwd = true;
    bool m_isAutoLogin = false;
    uint32_t m_come_from = 0;
    std::vector<std::string> m_tempMailArray;
    std::shared_ptr<kit::ui::TableView> m_loginTable;
    std::shared_ptr<kit::ui::Button> m_loginButton;
    std::shared_ptr<kit::ui::Button> m_registerButton;
    std::shared_ptr<CheckboxButton> m_rememberPwd;
    std::shared_ptr<CheckboxButton> m_autoLogin;
    std::shared_ptr<kit::ui::Label> m_dateLabel;
    std::shared_ptr<kit::ui::TextField> m_accountTextField;
    std::shared_ptr<kit::ui::TextField> m_passwordTextField;
    std::shared_ptr<kit::ui::TableView> m_tipTableView;
    std::shared_ptr<kit::ui::ImageView> m_tipTableViewBg;
};

} // namespace zelmora
