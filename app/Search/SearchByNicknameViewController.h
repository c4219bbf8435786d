#pragma once

// The nickname form of the search container: the nickname, the sex sought (men 0, women 1; the
// other sex than a signed-in man's by default), an age range and a place, the last two chosen on
// the property picker. The search key and the container's search button both run the search.

#include "Parent/ATViewController.h"
#include "Handoff/PropertyPickerDelegate.h"
#include "Search/SearchConfigForm.h"

#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"
#include "kit/ui/TextFieldDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace kit::ui {
class TableView;
class TextField;
}

namespace zelmora {

class PropertyPickerViewController;

class SearchByNicknameViewController final : public ATViewController,
                                             public SearchConfigForm,
                                             public PropertyPickerDelegate,
                                             public kit::ui::TextFieldDelegate,
                                             public kit::ui::TableViewDataSource,
                                             public kit::ui::TableViewDelegate {
public:
    static std::shared_ptr<SearchByNicknameViewController> create();
    SearchByNicknameViewController();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(kit::ui::InterfaceOrientation orientation) override;

    int getSearchType() const override { return kNicknameType; }
    std::optional<std::string> getSearchConditionsResult() override;
    std::string nickname() const;

    void didSelectValue(const std::string& value, const std::string& secondValue, int propertyTag) override;
    void didCloseByUser() override;
    void textFieldDidBeginEditing(kit::ui::TextField&) override;
    bool textFieldShouldReturn(kit::ui::TextField&) override;

    int numberOfRowsInSection(kit::ui::TableView&, int) override { return 4; }
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;

private:
    void textChanged();
    void openPicker(int tag, unsigned first, unsigned second);
    void hidePropertyPicker();

    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<PropertyPickerViewController> m_properPickerViewCtr;
    std::shared_ptr<kit::ui::TextField> m_nicknameField;
    unsigned m_sex = 0;
    unsigned m_min_age = 0;
    unsigned m_max_age = 0;
    unsigned m_work_location = 0;
    unsigned m_work_sublocation = 0;
};

} // namespace zelmora
