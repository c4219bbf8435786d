#pragma once

// The member-number form of the search container: one row with the number field, which takes the
// keyboard whenever the row is shown. Every edit tells the container, so its search button is
// enabled only with a number typed.

#include "Parent/ATViewController.h"
#include "Search/SearchConfigForm.h"

#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace kit::ui {
class TableView;
class TextField;
}

namespace zelmora {

class SearchByUidViewController final : public ATViewController,
                                        public SearchConfigForm,
                                        public kit::ui::TableViewDataSource,
                                        public kit::ui::TableViewDelegate {
public:
    static std::shared_ptr<SearchByUidViewController> create();
    SearchByUidViewController();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(kit::ui::InterfaceOrientation orientation) override;

    int getSearchType() const override { return kMemberNumberType; }
    std::optional<std::string> getSearchConditionsResult() override;

    int numberOfRowsInSection(kit::ui::TableView&, int) override { return 1; }
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override;

private:
    void textChanged();

    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::shared_ptr<kit::ui::TextField> m_uidField;
};

} // namespace zelmora
