#pragma once

// The mobile number of a registration: the visitor enters an 11-character number and asks for a
// code by SMS (/reg/send_phone_code.php); a sent code holds for a 300-second countdown on the code
// button, during which Next is enabled and no second code can be asked for. A 5-character code
// opens the registration form for the number the code was sent to, whatever the field shows now.
// The open-identity record and the login type pass on to the form unchanged.

#include "Parent/ATViewController.h"

#include "kit/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kit::ui {
class Button;
class Label;
class TextField;
}

namespace zelmora {

class CheckboxButton;

class RegisterPNViewController final : public ATViewController {
public:
    static constexpr int kCountdownSeconds = 300;
    static constexpr size_t kNumberLength = 11;
    static constexpr size_t kCodeLength = 5;

    static std::shared_ptr<RegisterPNViewController> create();
    RegisterPNViewController();
    ~RegisterPNViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void acessActivationCode();
    void getPhoneCode(const std::string& number);
    void getPhoneCodeReturn(const kit::Value& reply);
    void getPhoneCodeFailed(const std::string& err);
    void startClock();
    void clockAction();
    void nextBtnPressed();
    void agreeBtnPressed();
    void readBtnPressed();

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

    void setOpenIdMesDict(kit::Value record) { m_openIdMesDict = std::move(record); }
    void setLoginType(int32_t loginType) { m_loginType = loginType; }

private:
    void buildFields(kit::ui::View& root, double left, double top);
    void buildButtons(kit::ui::View& root, double left, double top);

    std::shared_ptr<kit::ui::TextField> m_userField;
    std::shared_ptr<kit::ui::TextField> m_passField;
    std::shared_ptr<kit::ui::Label> m_tipLabel1;
    std::shared_ptr<kit::ui::Label> m_tipLabel2;
    std::shared_ptr<kit::ui::Button> m_codeButton;
    std::shared_ptr<kit::ui::Button> m_nextButton;
    std::shared_ptr<CheckboxButton> m_agreeBtn; // No control of this screen fills it.
    std::shared_ptr<TimerManager> m_timerManager1;
    std::string m_phoneNumber; // The number the last code was asked for.
    int m_timeNum = 0;
    kit::Value m_openIdMesDict = kit::Value::object();
    int32_t m_loginType = 0;
    bool m_iPhoneDevice = true;
};

} // namespace zelmora
