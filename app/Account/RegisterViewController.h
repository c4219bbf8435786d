#pragma once

// The registration form: account (e-mail address, or the verified mobile number shown disabled),
// password and nickname fields, an optional avatar photo with its upload bar, and a table of profile
// rows chosen with the bottom picker or the birthday picker, plus a self-introduction. Done checks
// the input (RegisterForm) and sends it; RegisterCompletion signs the new member on.
//
// An open-identity registration hides the password field (it holds the identity's password
// digest) and starts from the identity's nickname and sex.
//
// Ownership: the screen owns its form values, the completion and the picker; the pickers, the
// photo picker among them, report back through weak links.

#include "Account/DatePropertyEditing.h"
#include "Account/RegisterCompletion.h"
#include "Account/RegisterCompletionHost.h"
#include "Account/RegisterForm.h"
#include "Common/TextViewCellDelegate.h"
#include "Handoff/PropertyPickerDelegate.h"
#include "Parent/ATViewController.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"
#include "kit/ui/TextFieldDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class Button;
class Label;
class ProgressView;
class ScrollView;
class TableView;
class TextField;
class TextView;
}

namespace zelmora {

class PropertyPicker;

class RegisterViewController final : public ATViewController,
                                     public RegisterCompletionHost,
                                     public kit::ui::TableViewDataSource,
                                     public kit::ui::TableViewDelegate,
                                     public kit::ui::TextFieldDelegate,
                                     public PropertyPickerDelegate,
                                     public DatePropertyEditing,
                                     public TextViewCellDelegate {
public:
    static constexpr double kRowHeight = 44;
    static constexpr double kNoteRowHeight = 210;
    static constexpr double kPickerHeight = 260;
    static constexpr kit::ui::Size kContentSize { 320, 763 };
    static constexpr double kKeyboardContentHeight = 730;
    static constexpr kit::ui::Size kAvatarFitSize { 640, 960 };

    static std::shared_ptr<RegisterViewController> create();
    RegisterViewController();
    ~RegisterViewController() override;

    void loadView() override;
    void viewDidLoad() override;

    // Set by the opening screen before the form is shown.
    void setOpenIdMesDict(kit::Value record) { m_form.openIdMesDict = std::move(record); }
    void setLoginType(int32_t loginType) { m_form.loginType = loginType; }
    void setIsMobileRegister(bool isMobile) { m_form.isMobileRegister = isMobile; }
    void setPhoneNumber(std::string number) { m_form.phoneNumber = std::move(number); }
    void setActivateCode(std::string code) { m_form.activateCode = std::move(code); }

    void doRegister();
    void selectAvatar();
    void clickReadButton();
    void clickCheckButton() { }
    void cancelLogin();
    void hideKeyboard();
    void showPropertyPicker();
    void hidePropertyPicker();
    void keyboardDidShow(const kit::Notification& note);
    void keyboardDidHide(const kit::Notification& note);

    // Table.
    int numberOfRowsInSection(kit::ui::TableView&, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    std::string titleForHeaderInSection(kit::ui::TableView&, int section) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;

    // Text fields, pickers and the self-introduction.
    bool textFieldShouldReturn(kit::ui::TextField& textField) override;
    void didSelectValue(const std::string& value, const std::string& secondValue, int propertyTag) override;
    void didCloseByUser() override;
    void setValue(kit::Date date, const std::optional<std::string>& editedPropertyKey) override;
    void textContentBegin(const std::string& text, const std::string& cellID) override;
    void textContentChange(const std::string& text, const std::string& cellID) override;

    // Requests.
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void tHttpAsyncActionSent(uint32_t catalog, int32_t bytes, int32_t expectedBytesToSend) override;

    // RegisterCompletionHost.
    HttpAsyncActionQueue& registerActionQueue() override;
    std::weak_ptr<THttpAsyncActionDelegate> registerRequestDelegate() override { return actionDelegate(); }
    void registerShowWaiting(const std::string& text) override { showWaitingView(text); }
    void registerCloseWaiting() override { closeWaitingAlertView(); }
    void registerShowFailure(const std::string& text) override { showFailedAlert(text); }
    void registerShowSuccess(const std::string& text) override { showSucessAlert(text); }
    void registerTrackEvent(const std::string& eventId, const std::string& label) override { statTrackerEvent(eventId, label); }
    void registerUploadProgress(std::optional<float> progress) override;
    void registerReplaceScreens(std::shared_ptr<kit::ui::ViewController> next) override;

private:
    void buildAvatar(kit::ui::View& content);
    void buildFields(kit::ui::View& content);
    void buildTable(kit::ui::View& content);
    void setUpFields();
    void setUpOpenIdentity();
    void observeKeyboard();
    std::shared_ptr<kit::ui::TableViewCell> valueCell(kit::ui::TableView& tableView, int row);
    std::shared_ptr<kit::ui::TableViewCell> noteCell(kit::ui::TableView& tableView);
    std::shared_ptr<kit::ui::TextView> noteTextView() const;
    void openBirthdayPicker();
    void keepFieldTexts();
    void restoreFieldTexts();
    void setAvatar(std::shared_ptr<kit::ui::Image> image);

    RegisterForm m_form;
    RegisterCompletion m_completion;
    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::shared_ptr<kit::ui::TextField> m_accountText;
    std::shared_ptr<kit::ui::TextField> m_passwordText;
    std::shared_ptr<kit::ui::TextField> m_nickNameText;
    std::shared_ptr<kit::ui::Button> m_avatarBtn;
    std::shared_ptr<kit::ui::Label> m_avatarTip;
    std::shared_ptr<kit::ui::ProgressView> m_uploadProgress;
    std::shared_ptr<kit::ui::TableView> m_detailTable;
    std::shared_ptr<kit::ui::ViewController> m_properPickerViewCtr; // None until the search feature is built.
    std::shared_ptr<PropertyPicker> m_properPicker;                 // The same object.
    std::vector<std::string> m_profilesArray;
    std::string m_tempEmail;
    std::string m_tempPassword;
    std::string m_tempNickname;
    kit::ObserverToken m_keyboardDidShow;
    kit::ObserverToken m_keyboardDidHide;
};

} // namespace zelmora
