/*
 * Adds an offer of paid search products to a result list left empty by a refused search, and runs
 * the search again once such a product is bought.
 */
#include "Search/SearchBothViewController.h"

#include "Common/EmptyContentView.h"
#include "Handoff/PurchaseEngine.h"

#include "kit/ui/TableView.h"

namespace zelmora {

std::shared_ptr<SearchBothViewController> SearchBothViewController::create()
{
    auto screen = std::make_shared<SearchBothViewController>();
    screen->init();
    return screen;
}

void SearchBothViewController::freshViewWithConnectError(bool connectError)
{
    if (!m_entries.empty() || connectError)
        return SearchResultViewController::freshViewWithConnectError(connectError);
    tableView()->reloadData();
    showEmptyView("search_result_null", "square_starAvatarBg");
    if (m_batchReturnTag == kNeedsPaidSearch) {
        // Cleared before the offer, so refreshing the view again does not repeat it.
        m_batchReturnTag = 0;
        offerProducts("searchm", 0);
    }
}

void SearchBothViewController::purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product)
{
    // For a search purchase the parent's handling is skipped and ATViewController is called
    // directly.
    if (offeredKind() != "searchm")
        return SearchResultViewController::purchaseSuccessed(engine, std::move(product));
    reloadTableViewDataSource();
    ATViewController::purchaseSuccessed(engine, std::move(product));
}

} // namespace zelmora
