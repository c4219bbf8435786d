#pragma once

// The list of every school of the code dictionary, with a search bar that narrows it to the
// schools whose name holds the typed text (any case, anywhere in the name). The school chosen
// before carries a check mark and is scrolled to the top when the list opens. A choice goes to the
// delegate (school code, empty second value, tag 120) and the list pops itself.

#include "Handoff/SchoolPicker.h"

#include "kit/ui/SearchBar.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class SchoolSelectViewController final : public kit::ui::ViewController,
                                         public SchoolPicker,
                                         public kit::ui::TableViewDataSource,
                                         public kit::ui::TableViewDelegate,
                                         public kit::ui::SearchBarDelegate {
public:
    static constexpr int kSchoolTag = 120;
    static constexpr int kSearchBarTag = 120; // How a person driving the console names the bar.

    static std::shared_ptr<SchoolSelectViewController> create();
    SchoolSelectViewController();

    void setSelectedKey(std::string selectedKey) override { m_selectedKey = std::move(selectedKey); }
    void setDelegate(std::weak_ptr<PropertyPickerDelegate> delegate) override { m_delegate = std::move(delegate); }

    void viewDidLoad() override;

    // Lists every school again, in code order (as text).
    void resetSearch();
    void handleSearchForTerm(const std::string& searchTerm);

    int numberOfRowsInSection(kit::ui::TableView&, int) override { return int(m_keys.size()); }
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    std::optional<kit::ui::IndexPath> willSelectRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;

    void textDidChange(kit::ui::SearchBar&, const std::string& searchText) override;
    void searchBarSearchButtonClicked(kit::ui::SearchBar& searchBar) override;
    void searchBarCancelButtonClicked(kit::ui::SearchBar& searchBar) override;

private:
    void makeSearchBar();
    void makeTableView();
    std::string schoolName(const std::string& code) const;

    std::shared_ptr<kit::ui::SearchBar> m_searchBar;
    std::shared_ptr<kit::ui::TableView> m_tableView;
    std::string m_selectedKey;
    std::map<std::string, std::string> m_allSchools; // Code -> name.
    std::vector<std::string> m_keys;
    std::weak_ptr<PropertyPickerDelegate> m_delegate;
};

} // namespace zelmora
