#pragma once

// Where a registration starts: the visitor accepts the terms (a check box, checked at first) and
// chooses registration by mobile number or by e-mail. Once one kind's button was tapped, the other
// does nothing until the screen is shown again, so a second screen is never pushed on the way of
// the first. The open-identity record and the login type pass on unchanged.

#include "kit/foundation/Value.h"
#include "kit/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace zelmora {

class CheckboxButton;

class RegisterTypeViewController final : public kit::ui::ViewController {
public:
    static std::shared_ptr<RegisterTypeViewController> create();
    RegisterTypeViewController();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void phoneBtnPressed();
    void mailBtnPressed();
    void agreeBtnPressed();
    void readBtnPressed();
    void cancelLogin();
    // This screen has no base screen, so it reports to the statistics package itself.
    static void statTrackerEvent(const std::optional<std::string>& eventId, const std::optional<std::string>& eventLabel);

    void setNeedAddBackEntry(bool needed) { m_needAddBackEntry = needed; }
    void setOpenIdMesDict(kit::Value record) { m_openIdMesDict = std::move(record); }
    void setLoginType(int32_t loginType) { m_loginType = loginType; }

private:
    struct Layout {
        double left;
        double phoneTop;
        double mailTop;
        double agreeTop;
    };
    Layout layout() const;
    void buildHeader(kit::ui::View& root, double left);
    void addKindButton(kit::ui::View& root, double left, double top, const char* titleKey, const char* icon,
        void (RegisterTypeViewController::*action)());
    void buildAgreement(kit::ui::View& root, double left, double top);
    // Answers whether the kind may go on: the other kind was not tapped first and the box is checked.
    bool mayOpen(bool& pressed, bool otherPressed);
    void showAgreeAlert();
    void push(std::shared_ptr<kit::ui::ViewController> next);

    std::shared_ptr<CheckboxButton> m_agreeBtn;
    bool m_needAddBackEntry = false;
    kit::Value m_openIdMesDict = kit::Value::object();
    int32_t m_loginType = 0;
    bool m_iPhoneDevice = true;
    bool m_mailBtnPressed = false;
    bool m_phoneBtnPressed = false;
};

} // namespace zelmora
