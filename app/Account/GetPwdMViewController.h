#pragma once

// Password recovery by mail: the member types the account's mail address and the service starts
// the recovery by mail; the screen confirms the request and goes back to the sign-in screen.

#include "Account/AccountRequests.h"
#include "Parent/ATViewController.h"

#include "kit/ui/AlertView.h"
#include "kit/ui/TextFieldDelegate.h"

#include <memory>
#include <string>

namespace kit::ui {
class TextField;
}

namespace zelmora {

class GetPwdMViewController final : public ATViewController, public kit::ui::TextFieldDelegate,
                                    public kit::ui::AlertViewDelegate {
public:
    static std::shared_ptr<GetPwdMViewController> create();
    GetPwdMViewController();
    ~GetPwdMViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // Sends when the field holds something that looks like a mail address.
    void submitAction();
    void submit();
    // The check of the address before sending; nothing starts it.
    void check();

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    bool textFieldShouldReturn(kit::ui::TextField& textField) override;
    void clickedButtonAtIndex(kit::ui::AlertView& alertView, int buttonIndex) override;

private:
    void submitReturn(const AccountReply& reply);
    void checkReturn(const AccountReply& reply);
    void requestFailed(const std::string& err);
    void send(const AccountRequest& request);

    std::shared_ptr<kit::ui::TextField> m_mailTextField;
};

} // namespace zelmora
