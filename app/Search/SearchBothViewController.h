#pragma once

// The result list of the combined search (type 3). When the service refuses the search with -7 the
// member is offered the paid search products, once for each refusal; a purchase runs the search
// again from the first page.

#include "Search/SearchResultViewController.h"

#include <memory>

namespace zelmora {

class SearchBothViewController : public SearchResultViewController {
public:
    static constexpr int kNeedsPaidSearch = -7;

    static std::shared_ptr<SearchBothViewController> create();

    void freshViewWithConnectError(bool connectError) override;
    void purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override;
};

} // namespace zelmora
