#pragma once

// The overlay the search tab lays over itself while its search field is edited. With an empty
// field it shows the hot-keyword panel; as soon as the field holds text it shows the service's
// suggestions for the text typed so far instead. A hot keyword, a suggestion or the search key is
// handed back to the tab, which opens the results.
//
// Suggestions are asked for on every change of the text. Each request remembers the text it was
// asked for, and a reply for a text that is no longer in the field is dropped, so a slow reply never
// overwrites the suggestions for what is typed now.

#include "Handoff/SearchMaskScreen.h"
#include "Parent/ATViewController.h"
#include "Search/SearchNameViewDelegate.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Value.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/TableViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class SearchBar;
class TableView;
} // namespace kit::ui

namespace zelmora {

class SearchKeywordDelegate;
class SearchNameView;

class SearchMaskViewController : public ATViewController,
                                 public SearchMaskScreen,
                                 public SearchNameViewDelegate,
                                 public kit::ui::TableViewDataSource,
                                 public kit::ui::TableViewDelegate {
public:
    static constexpr double kSuggestionRowHeight = 40;
    static constexpr double kTopInSet7 = 60;
    static constexpr double kKeyboardOverlap = 50;

    static std::shared_ptr<SearchMaskViewController> initWithHotKeyWords(const kit::Value& hotKeyWords);
    SearchMaskViewController() = default;
    ~SearchMaskViewController() override;

    void viewDidLoad() override;
    void setHotKeyWords(const kit::Value& hotKeyWords) override;
    void setDelegate(std::weak_ptr<SearchKeywordDelegate> delegate) override { m_delegate = std::move(delegate); }

    void searchBarShouldBeginEditing(kit::ui::SearchBar& searchBar) override;
    void textDidChange(kit::ui::SearchBar& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(kit::ui::SearchBar& searchBar) override;
    void searchBarCancelButtonClicked(kit::ui::SearchBar& searchBar) override;
    void searchItemSelectedWithRid(const std::string& rid, const std::string& title, bool isJump) override;
    void searchTextLenovo(const std::string& text);
    void setSearchTextNavagationItem();

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

    int numberOfRowsInSection(kit::ui::TableView& tableView, int section) override;
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView& tableView,
        kit::ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(kit::ui::TableView& tableView, kit::ui::IndexPath indexPath) override;

    std::shared_ptr<SearchKeywordDelegate> delegate() const { return m_delegate.lock(); }

private:
    class SuggestionReply;

    void loadSearchView();
    void keyboardWasShown(const kit::Notification& note);
    void keyboardWasHidden(const kit::Notification& note);
    std::string trimmedText() const;
    void showPanel();
    void showSuggestions();
    void suggestionsArrived(const std::string& typed, const kit::Value& value);
    void suggestionsFailed(const std::string& typed, const std::string& err);
    double topInSet() const;

    kit::Value m_hotKeyWords = kit::Value::array();
    std::shared_ptr<kit::ui::TableView> m_searchTableView;
    std::shared_ptr<SearchNameView> m_searchNameView;
    std::shared_ptr<kit::ui::SearchBar> m_searchBar;
    std::vector<std::string> m_dataSource;
    std::weak_ptr<SearchKeywordDelegate> m_delegate;
    std::shared_ptr<SuggestionReply> m_suggestionReply;
    kit::ObserverToken m_keyboardShown;
    kit::ObserverToken m_keyboardHidden;
};

} // namespace zelmora
