#pragma once

// One group of the signed-in member's profile fields, or the member's match conditions, as a list
// of coded fields. A tap opens the property picker at the foot of the screen (the school list for
// the school field); Save sends the whole group. The screen edits a working copy of the member's
// field dictionary taken when its view loads, which becomes the member's only when the service
// accepts the save; leaving without saving drops the edits.
//
// As the last step of a registration (`isFromRegister`) the editor carries a "cancel" button and
// finishes the sign-in (ZelmoraSignState with SignStatus 1) on cancel and after every answered save,
// whatever the answer; a save that never got an answer lets the member try again.
//
// The place codes (100, 102, 136, 185) and the range codes (127, 129) carry their second value under
// the next code; field 124 of a man is shown and picked with the texts of 2124 and kept under 124.

#include "Handoff/PropertyPickerDelegate.h"
#include "Parent/ATViewController.h"

#include "kit/foundation/Value.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class TableView;
class TableViewCell;
} // namespace kit::ui

namespace zelmora {

class PropertyPicker;

class ProfileManagerDetailViewController : public ATViewController,
                                           public kit::ui::TableViewDataSource,
                                           public kit::ui::TableViewDelegate,
                                           public PropertyPickerDelegate {
protected:
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kPickerHeight = 260;

    static std::shared_ptr<ProfileManagerDetailViewController> init();
    explicit ProfileManagerDetailViewController(Private);
    ~ProfileManagerDetailViewController() override;

    void setProfilesArray(std::vector<std::string> codes) { m_profilesArray = std::move(codes); }
    const std::vector<std::string>& profilesArray() const { return m_profilesArray; }
    void setIsMatch(bool isMatch) { m_isMatch = isMatch; }
    void setIsFromRegister(bool isFromRegister) { m_isFromRegister = isFromRegister; }
    const std::shared_ptr<kit::ui::TableView>& tableView() const { return m_tableView; }

    void viewDidLoad() override;
    void initData();
    void updateLocalData();
    void initSubView();
    void cancelBtnClicked();
    void showPropertyPicker();
    void hidePropertyPicker();

    int numberOfRowsInSection(kit::ui::TableView&, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView&,
        kit::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath indexPath) override;
    void dealEditTableViewCellAtIndexPath(kit::ui::IndexPath indexPath);

    void didSelectValue(const std::string& value, const std::string& secondValue, int propertyTag) override;
    void didCloseByUser() override;

    void saveUserInfo();
    void updateUserInfo();
    void updateUserInfoReturn(const kit::Value& reply);
    void updateMatch();
    void updateMatchReturn(const kit::Value& reply);
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

protected:
    // The code of a field as the picker and the code dictionaries know it (2124 for a man's 124).
    static int pickerCode(const std::string& code);
    // The row cell of a field: its name and the working copy's value.
    std::shared_ptr<kit::ui::TableViewCell> fieldCell(kit::ui::TableView& table, const std::string& identifier,
        const std::string& code, int row, int rowCount);
    std::string valueText(const std::string& code) const;
    static std::string nameText(const std::string& code);
    void editField(const std::string& code, kit::ui::IndexPath indexPath);

private:
    void createTable();
    void setSaveEnabled(bool enabled);
    void openSchoolPicker();
    void finishRegistrationStep();

    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::vector<std::string> m_profilesArray;
    kit::Value m_tmpDic = kit::Value::object();
    std::shared_ptr<kit::ui::ViewController> m_properPickerViewCtr;
    std::shared_ptr<PropertyPicker> m_properPicker;
    bool m_isMatch = false;
    bool m_isFromRegister = false;
};

} // namespace zelmora
