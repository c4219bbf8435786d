#pragma once

// Password recovery by mobile number: the service sends a code by SMS to the account's number; a
// correct five-character code yields the member id and a permission (`hash`) with which
// ReSetPwdViewController sets a new password. A sent code holds for a 300-second countdown on the
// get-code button; when it runs out, Next is disabled again and a new code is needed.

#include "Account/AccountRequests.h"
#include "Parent/ATViewController.h"

#include "kit/ui/TextFieldDelegate.h"

#include <memory>
#include <string>

namespace kit::ui {
class BarButtonItem;
class Button;
class TextField;
}

namespace zelmora {

class GetPwdPViewController final : public ATViewController, public kit::ui::TextFieldDelegate {
public:
    static constexpr int kCountdownSeconds = 300;

    static std::shared_ptr<GetPwdPViewController> create();
    GetPwdPViewController();
    ~GetPwdPViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void acessCode();
    void getPhoneCode(const std::string& phone);
    void startClock();
    void clockAction();
    void reSetButton();
    void next();
    void validateCode(const std::string& code);

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

    std::shared_ptr<kit::ui::BarButtonItem> nextItem();

private:
    void getPhoneCodeReturn(const AccountReply& reply);
    void validateCodeReturn(const AccountReply& reply);
    void requestFailed(const std::string& err);
    void send(const AccountRequest& request);
    void buildRows();

    std::shared_ptr<kit::ui::TextField> m_phoneTextField;
    std::shared_ptr<kit::ui::TextField> m_codeTextField;
    std::shared_ptr<kit::ui::Button> m_codeButton;
    std::string m_phoneNumber; // The number the last code was sent to.
    std::shared_ptr<TimerManager> m_timerManager1;
    int m_timeNum = 0;
};

} // namespace zelmora
