/*
 * Declares a screen that is data source and delegate of its own star table and delegate of its
 * search bar, while a separate StarSearchController serves the table of results. The key and name
 * arrays are the shared state: a good reply replaces them, freshViewWithConnectError brings the
 * table in line, and the table callbacks and searchFromStarName read them. The search members are
 * set only between loadSearchView and removeSearchView.
 */
#pragma once

// The stars the star-face search knows, by index key with a section index at the side, and a
// search field that narrows them to the names containing the text typed (case-sensitive). Choosing
// a star, in the list or among the search results, opens the star-face screen for that name.

#include "Fate/StarFaceRequests.h"
#include "Parent/ATViewController.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class EmptyContentView;
class StarSearchController;

class StarListViewController final : public ATViewController,
                                     public kit::ui::TableViewDataSource,
                                     public kit::ui::TableViewDelegate,
                                     public kit::ui::SearchBarDelegate {
public:
    // Also the top of the star table. The .cpp writes the version 7 top of the result table as a
    // literal 82, this 62 plus 20 for the status bar, so change both together.
    static constexpr double kSearchBarHeight = 62;
    static constexpr double kRowHeight = 40;
    static constexpr double kHeaderHeight = 25;

    static std::shared_ptr<StarListViewController> create();
    StarListViewController();
    ~StarListViewController() override;

    void viewDidLoad() override;

    // Every name containing `text`, over all sections in order.
    std::vector<std::string> searchFromStarName(const std::string& text) const;
    void freshViewWithConnectError(bool connectError);
    // Does nothing while a search is already open.
    void loadSearchView();
    // Needs viewDidLoad to have run, since it uses the star table and the search bar without a
    // check.
    void removeSearchView();
    void searchTableViewDidSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath);

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

    // Counts the keys, not the name lists, which are matched to them by index.
    int numberOfSectionsInTableView(kit::ui::TableView&) override { return int(m_starKeys.size()); }
    int numberOfRowsInSection(kit::ui::TableView&, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    // The titles are the section keys in section order, so title i stands for section i.
    std::vector<std::string> sectionIndexTitlesForTableView(kit::ui::TableView&) override { return m_starKeys; }
    double heightForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override { return kRowHeight; }
    double heightForHeaderInSection(kit::ui::TableView&, int) override { return kHeaderHeight; }
    std::shared_ptr<kit::ui::View> viewForHeaderInSection(kit::ui::TableView& tableView, int section) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;

    bool searchBarShouldBeginEditing(kit::ui::SearchBar& searchBar) override;
    void textDidChange(kit::ui::SearchBar& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(kit::ui::SearchBar& searchBar) override;
    void searchBarCancelButtonClicked(kit::ui::SearchBar& searchBar) override;

private:
    void layoutSearchBar();
    void observeKeyboard();
    void keyboardWasShown(const kit::Notification& note);
    void keyboardWasHidden(const kit::Notification& note);
    void placeSearchTable(double keyboardHeight);
    void endSearch(kit::ui::SearchBar& searchBar);
    void openStar(const std::string& name);
    static bool isVersion7OrLater();

    std::shared_ptr<kit::ui::TableView> m_starListTable;
    // Null unless a search is open; loadSearchView and placeSearchTable test for that.
    std::shared_ptr<kit::ui::TableView> m_searchTableView;
    // One list of names per section, in the order of m_starKeys.
    std::vector<std::vector<std::string>> m_starNames;
    std::vector<std::string> m_starKeys;
    std::shared_ptr<EmptyContentView> m_noContentView;
    std::shared_ptr<kit::ui::SearchBar> m_searchView;
    std::shared_ptr<StarSearchController> m_searchController;
    // The 20-point strip behind the status bar during a search, made from version 7 on; null
    // otherwise.
    std::shared_ptr<kit::ui::View> m_stateBarView;
    kit::ObserverToken m_keyboardShown;
    kit::ObserverToken m_keyboardHidden;
};

} // namespace zelmora
