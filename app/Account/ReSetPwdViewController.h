#pragma once

// The new password of a mobile recovery, set with the member id and the permission (`hash`) the
// code check returned. The service takes the new password in plain text.

#include "Account/AccountRequests.h"
#include "Parent/ATViewController.h"

#include "kit/ui/AlertView.h"
#include "kit/ui/TextFieldDelegate.h"
#include "kit/ui/TextInputTraits.h"

#include <memory>
#include <string>

namespace kit::ui {
class TextField;
}

namespace zelmora {

class ReSetPwdViewController final : public ATViewController, public kit::ui::TextFieldDelegate,
                                     public kit::ui::AlertViewDelegate {
public:
    static std::shared_ptr<ReSetPwdViewController> create();
    ReSetPwdViewController();
    ~ReSetPwdViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // Checks the two entries and sends.
    void reSetPwd();
    void reSet();

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    bool textFieldShouldReturn(kit::ui::TextField& textField) override;
    void clickedButtonAtIndex(kit::ui::AlertView& alertView, int buttonIndex) override;

    void setUid(std::string uid) { m_uid = std::move(uid); }
    void setHash(std::string hash) { m_hash = std::move(hash); }

private:
    void reSetReturn(const AccountReply& reply);
    void reSetFailed(const std::string& err);
    std::shared_ptr<kit::ui::TextField> addPasswordRow(const char* labelKey, double y, kit::ui::ReturnKeyType returnKey);

    std::shared_ptr<kit::ui::TextField> m_pwdTextField;
    std::shared_ptr<kit::ui::TextField> m_rePwdTextField;
    std::string m_uid;
    std::string m_hash;
};

} // namespace zelmora
