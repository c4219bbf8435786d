#pragma once

// The result list the search screens push for a hot keyword, a typed keyword or a search type. It
// owns a search model and pages through one search: the types 0 to 3 as the search tab reads them
// (catalog 100), a hot keyword (101) or a typed keyword (102) ten members a page. Members of a hot
// keyword carry the keyword the service matched as their label. A failed page keeps what is listed
// and steps the page back; its error text is not shown.
//
// The combined search (type 3) is for signed-in members only: a visitor is sent to sign in and
// nothing is asked.

#include "Handoff/SearchResultScreen.h"
#include "Search/SearchMemberList.h"

#include "kit/foundation/ValueFwd.h"

#include <memory>
#include <optional>
#include <string>

namespace zelmora {

class LoadMoreCell;
class SearchConditionModle;

class SearchResultViewController : public SearchMemberList, public SearchResultScreen {
public:
    static std::shared_ptr<SearchResultViewController> create();
    SearchResultViewController();

    void searchHotWordId(const std::string& hotWordId, const std::string& hotWordText) override;
    void searchKeyWord(const std::string& text) override;
    void searchWithSearchType(int searchType) override;

    void viewDidLoad() override;
    void doSearch() override;
    void researchUsers() override;

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void searchUsersReturn(const kit::Value& value);
    void getSearchHotKeyWordSucess(const kit::Value& value);
    virtual void freshViewWithConnectError(bool connectError);

    void sendFateFailed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog, const std::string& error,
        int retcode) override;
    void purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override;
    void purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product,
        const std::string& error) override;

protected:
    std::shared_ptr<kit::ui::TableViewCell> loadMoreCell(kit::ui::TableView& tableView) override;
    void loadMoreStarted() override;
    void loadMoreFinished() override;
    std::optional<std::string> fateStatId() const override { return "SearchFate"; }
    void profileOpened() override;
    // Offers the products of `kind` ("fate", "searchm"); a purchase answers for the last kind offered.
    void offerProducts(const std::string& kind, uint32_t toUid);
    const std::string& offeredKind() const { return m_offeredKind; }

    void init();

    int m_batchReturnTag = 0;

private:
    bool visitorAsksCombined() const;
    void sendToLogin();

    std::shared_ptr<SearchConditionModle> m_searchConditionModle;
    std::shared_ptr<LoadMoreCell> m_moreCell;
    int m_searchType = 0;
    std::string m_offeredKind;
};

} // namespace zelmora
