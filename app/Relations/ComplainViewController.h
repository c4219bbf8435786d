/*
 * Keeps the state of the report form and serves as data source and delegate for its table, picker,
 * text fields, alerts and avatar download. Callers create it, pass the member with setCurUser and
 * the origin with setCome_from, and then show it. Both must be set before the view loads, because
 * viewDidLoad hands the member to the header and starts the profile query that uses the origin.
 * Values meant for the report are kept in members or in controls that outlive the table's cells.
 */
#pragma once

// Reporting a member to the service: who is reported (completed from the service when the
// profile lacks fields), optional details about the member, a reason from a picker, a statement
// of at least 20 characters and the reporter's own telephone number. The send button checks the
// form in a fixed order (ComplainChecks) and posts the report; a refused or undelivered report
// keeps the form filled so it can be sent again, a delivered one returns to the previous screen
// once its confirmation is closed.
//
// The picker panel and the keyboard are never shown together: the keyboard closes the panel and
// the panel ends all editing.

#include "Connect/IconDownloader.h"
#include "Parent/ATViewController.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"
#include "kit/ui/TextFieldDelegate.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kit::ui {
class Button;
struct Font;
class Label;
class TableView;
class TextField;
class View;
} // namespace kit::ui

namespace zelmora {

class ComplainHeaderView;
class UserInfo;
class ZMPlaceHolderTextView;
// A declaration is enough for the return type of form(); code that calls it needs the full type.
struct ComplainForm;

class ComplainViewController final : public ATViewController,
                                     public kit::ui::TableViewDataSource,
                                     public kit::ui::TableViewDelegate,
                                     public kit::ui::PickerViewDataSource,
                                     public kit::ui::PickerViewDelegate,
                                     public kit::ui::TextFieldDelegate,
                                     public kit::ui::AlertViewDelegate,
                                     public IconDownloaderDelegate {
public:
    static constexpr int32_t kScreenCode = 601;
    // The tags from here to kDetailFieldTag mark views inside cells. Label and field tags must
    // differ within a cell, because viewWithTag finds them again after reuse.
    static constexpr int kStatementTag = 222;
    static constexpr int kReasonLabelTag = 333;
    static constexpr int kDetailLabelTag = 444;
    static constexpr int kDetailFieldTag = 111;
    // Differs from kDetailFieldTag, which lets the shared text field delegate keep the phone out
    // of the detail answers.
    static constexpr int kPhoneFieldTag = 555;
    static constexpr int kComplainBtnTag = 666;
    // Marks the one alert whose closing leaves the screen.
    static constexpr int kSuccessAlertTag = 1;
    // Height of the whole reason panel, toolbar included; showPicker uses it to place the panel at
    // the bottom edge.
    static constexpr double kPanelHeight = 260;

    static std::shared_ptr<ComplainViewController> create();
    ComplainViewController();
    ~ComplainViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void agreeBtnAction();
    void complainBtnAction();
    static bool validateRegular(const std::string& text, int type);
    void complain();
    void complainReturn(const kit::Value& value);
    void getUserInfo();
    void getUserInfoReturn(const kit::Value& value);
    void downloadAvatar();
    // Called by the avatar downloader when the picture has arrived.
    void appImageDidLoad(kit::ui::IndexPath indexPath) override;
    void toggleOK();
    void allResignFirstResponder();
    void allResignFirstResponderAndClosePickView();
    void keyboardDidShow();
    void keyboardWillHide();
    void cancelAllActions() override;
    void cancelImageDownloadActions();

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

    int numberOfSectionsInTableView(kit::ui::TableView& tableView) override;
    int numberOfRowsInSection(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    void scrollViewWillBeginDragging(kit::ui::ScrollView& scrollView) override;

    int numberOfComponentsInPickerView(kit::ui::PickerView&) override { return 1; }
    int numberOfRowsInComponent(kit::ui::PickerView& picker, int component) override;
    std::string titleForRow(kit::ui::PickerView& picker, int row, int component) override;
    void didSelectRow(kit::ui::PickerView& picker, int row, int component) override;

    void textFieldDidBeginEditing(kit::ui::TextField& field) override;
    void textFieldDidEndEditing(kit::ui::TextField& field) override;
    bool textFieldShouldReturn(kit::ui::TextField& field) override;
    void clickedButtonAtIndex(kit::ui::AlertView& alert, int buttonIndex) override;

    // The object is shared, not copied: applyMissingFields writes the fetched profile fields into
    // it.
    void setCurUser(std::shared_ptr<UserInfo> user) { m_curUser = std::move(user); }
    void setCome_from(uint32_t comeFrom) { m_come_from = comeFrom; }

private:
    void readBundleLists();
    void createFooter();
    void initCustomPickerView();
    bool isPickerShown() const;
    void showPicker();
    void closePicker();
    void reloadReasonRow();
    ComplainForm form() const;
    std::shared_ptr<kit::ui::TableViewCell> detailCell(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath);
    std::shared_ptr<kit::ui::TableViewCell> textCell(kit::ui::TableView& tableView, const char* identifier,
        std::vector<std::pair<std::string, kit::ui::Font>> texts);
    std::shared_ptr<kit::ui::TableViewCell> reasonCell(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath);
    std::shared_ptr<kit::ui::TableViewCell> statementCell(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath);
    std::shared_ptr<kit::ui::TextField> detailField(int row) const;
    // Returns -1 for a field that is not in a detail row.
    int rowOfDetailField(const kit::ui::TextField& field) const;
    void storeDetailValue(kit::ui::TextField& field);
    void scrollToEditedRow();
    void applyMissingFields(const kit::Value& info);

    // May be null; the header then has no member to show, no profile is fetched and the report
    // carries uid 0.
    std::shared_ptr<UserInfo> m_curUser;
    std::shared_ptr<kit::ui::TableView> m_tableView;
    uint32_t m_come_from = 0;
    std::shared_ptr<IconDownloader> m_iconDownloader;
    std::shared_ptr<ComplainHeaderView> m_complainHeaderView;
    // Detail entries as "label:key", in row order.
    std::vector<std::string> m_complainInfoAry;
    // The typed answers, with the same length and order as m_complainInfoAry. Cells are refilled
    // from here, so this is the lasting copy and not the text fields.
    std::vector<std::string> m_complainInfoAry_1;
    bool m_isAgree = true;
    std::shared_ptr<kit::ui::Button> m_complainBtn;
    std::shared_ptr<kit::ui::Button> m_agreeBtn;
    std::shared_ptr<kit::ui::PickerView> m_pickerView;
    // Built once and kept while hidden; it counts as shown while it has a superview.
    std::shared_ptr<kit::ui::View> m_pickBgView;
    std::shared_ptr<kit::ui::Label> m_titleLabel;
    std::vector<std::string> m_complainReasonAry;
    // Set by tapping the reason row and not cleared again. It separates a chosen first reason from
    // no choice, since m_pickRow is 0 in both cases.
    bool m_isSelectReason = false;
    int m_pickRow = 0;
    // Null until the statement row is first shown; it holds the sole copy of the statement text.
    std::shared_ptr<ZMPlaceHolderTextView> m_placeHolderTextView;
    // The text fields of the created cells, in order of creation, kept so that editing can be
    // ended in whichever has the focus.
    std::vector<std::shared_ptr<kit::ui::TextField>> m_textFieldAry;
    // The detail field edited last. It is weak because the cell and m_textFieldAry own the field,
    // and it may no longer have the focus.
    std::weak_ptr<kit::ui::TextField> m_curTextField;
    // Tells textFieldDidBeginEditing whether to scroll at once or leave that to keyboardDidShow.
    bool m_isKeyBoardShow = false;
    std::shared_ptr<kit::ui::TextField> m_yourPhoneTextField;
    std::vector<kit::ObserverToken> m_keyboardObservers; // Last: removed first.
};

} // namespace zelmora
