#pragma once

// An open identity that no member has yet: the visitor either registers a new member for it (the
// registration form) or binds it to an existing account by typing that account's name and
// password once. A successful binding signs on at once with the member id and password digest it
// returned, so that later sign-ins with the identity need no password.

#include "Account/AccountRequests.h"
#include "Account/SigningViewController.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Value.h"
#include "kit/ui/TextFieldDelegate.h"

#include <memory>
#include <string>

namespace kit::ui {
class TextField;
class View;
}

namespace zelmora {

class OpenIdBindViewController final : public SigningViewController, public kit::ui::TextFieldDelegate {
public:
    static constexpr double kKeyboardLift = 170; // Whatever the keyboard's height.

    static std::shared_ptr<OpenIdBindViewController> create();
    OpenIdBindViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void nextBtnAction();
    void bindBtnAction() { startBind(); }
    void startBind();
    void doBind();
    void keyboardWillShow();
    void keyboardWillHide();

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    bool textFieldShouldReturn(kit::ui::TextField& textField) override;
    void touchesBegan(const kit::ui::TouchSet& touches, const kit::ui::Event* event) override;

    void setOpenIdMesDict(kit::Value dictionary) { m_openIdMesDict = std::move(dictionary); }

private:
    void setUpRootView();
    double addLabel(const char* key, double y);
    double addButton(const char* key, double y, void (OpenIdBindViewController::*action)());
    std::shared_ptr<kit::ui::TextField> addFieldRow(const char* image, const char* label, double y, int tag);
    void openIdBindReturn(const AccountReply& reply);
    void openIdBindFailed(const std::string& err);
    void moveRootView(double y);

    kit::Value m_openIdMesDict = kit::Value::object();
    std::string m_account;  // The member id the binding returned.
    std::string m_password; // The password digest the binding returned.
    std::shared_ptr<kit::ui::View> m_rootView;
    std::shared_ptr<kit::ui::TextField> m_accountTextField;
    std::shared_ptr<kit::ui::TextField> m_passwordTextField;
    kit::ObserverToken m_keyboardShow; // Observed only while the screen is on screen.
    kit::ObserverToken m_keyboardHide;
};

} // namespace zelmora
