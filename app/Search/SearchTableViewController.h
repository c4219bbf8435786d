#pragma once

// The search tab (tab 2, screen code 2): a search field as the title, the hot keywords as the
// list's head, and the members found by the stored conditions as a paged list with a greeting
// button on each row. The field lays the search overlay over the tab; a keyword opens a result
// list; the right-hand button opens the condition form, whose search restarts this list. Any sign
// state change restarts the list and the hot keywords.
//
// Members holding service 999 always go to the very top of the list, also from later pages. A
// failed page steps the page back and keeps what is listed. A greeting from a row is sent with
// catalog 100 + row; when stamps or a service are missing the "fate" products are offered, and a
// purchase sends the greeting again (the preferential and diamond offers reload the list instead).
//
// The impression search list extends this screen: it may replace doSearch() (both the search and
// the hot-keyword request), setNavBar(), the rows and the request callbacks, and reuses the rest.

#include "Handoff/SearchKeywordDelegate.h"
#include "Search/SearchConfigDelegate.h"
#include "Search/SearchMemberList.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Value.h"
#include "kit/ui/SearchBar.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {
class BarButtonItem;
class Control;
}

namespace zelmora {

class EmptyContentView;
class LoadMoreCell;
class SearchConditionModle;
class SearchHeadView;
class SearchMaskScreen;
class SearchResultScreen;
class UserInfo;

class SearchTableViewController : public SearchMemberList,
                                  public SearchConfigDelegate,
                                  public SearchKeywordDelegate,
                                  public kit::ui::SearchBarDelegate {
public:
    static constexpr int32_t kSearchTabAdTag = 2;
    static constexpr uint32_t kSearchCatalog = 1;
    static constexpr uint32_t kHotKeywordsCatalog = 101;
    static constexpr double kFailureTipSeconds = 1.0;

    static std::shared_ptr<SearchTableViewController> create();
    SearchTableViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    virtual void setNavBar();
    void doSearch() override;
    void researchUsers() override;
    void doSearchConditions();
    void getImpressWords();
    void loginSucess();
    void freshViewWithConnectError(bool connectError);
    void searchUserFailed(const std::string& error);
    void getUserInfoFailed(const std::string& error) { searchUserFailed(error); }

    // Refresh and paging.
    void loadMoreTableViewDataSource() override;

    // Requests.
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void searchUsersReturn(const kit::Value& value);
    void getImpressWordsSucess(const kit::Value& value);

    // The condition form's search.
    void didFinishSearchConfig(const std::string& condition, int searchType) override;
    // Keywords of the head and the overlay.
    void searchHotWordId(const std::string& hotWordId, const std::string& hotWordText) override;
    void searchKeyWord(const std::string& text) override;
    void searchWithSearchType(int searchType) override;

    // Greetings and purchases.
    void purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override;
    void purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product, const std::string& error) override;

    // The overlay.
    bool searchBarShouldBeginEditing(kit::ui::SearchBar& searchBar) override;
    void textDidChange(kit::ui::SearchBar& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(kit::ui::SearchBar& searchBar) override;
    void searchBarCancelButtonClicked(kit::ui::SearchBar& searchBar) override;
    void addMaskView();
    void removeMaskView();

    const std::shared_ptr<LoadMoreCell>& moreCell() const { return m_moreCell; }

private:
    void init();
    void setNavagionBarTitleView();
    void setTitleWidth(double width);
    void setHeadView();
    void headHeightChanged(float height);
    void makeEmptyView();
    void restartFromFirstPage();
    void openResultScreen(const char* screen, const std::string& title,
        const std::function<void(SearchResultScreen&)>& setUp);
    std::shared_ptr<kit::ui::TableViewCell> loadMoreCell(kit::ui::TableView& tableView) override;
    void loadMoreStarted() override;
    void loadMoreFinished() override;
    std::optional<std::string> fateStatId() const override { return "SearchFate"; }
    void profileOpened() override;

    std::shared_ptr<LoadMoreCell> m_moreCell;
    std::shared_ptr<kit::ui::SearchBar> m_searchView;
    std::shared_ptr<kit::ui::View> m_headView;
    kit::Value m_hotWordsArray = kit::Value::array();
    std::shared_ptr<SearchConditionModle> m_searchConditionModle;
    std::shared_ptr<kit::ui::ViewController> m_searchMaskViewController;
    std::shared_ptr<SearchHeadView> m_searchHeadView;
    std::shared_ptr<kit::ui::BarButtonItem> m_cancleButtonItem;
    std::shared_ptr<kit::ui::BarButtonItem> m_condtionButtonItem;
    kit::ObserverToken m_signObserver; // Last, so it goes first.
};

} // namespace zelmora
