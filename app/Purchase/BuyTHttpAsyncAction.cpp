/*
 * Ties a receipt check to its transaction and member, and notes whether the reply could be parsed
 * before the base class handles it.
 */
#include "Purchase/BuyTHttpAsyncAction.h"

#include "Purchase/PurchaseRequests.h"

#include "kit/foundation/Value.h"

namespace zelmora {

std::shared_ptr<BuyTHttpAsyncAction> BuyTHttpAsyncAction::create(const PurchaseRequest& request,
    std::weak_ptr<THttpAsyncActionDelegate> delegate, std::shared_ptr<kit::services::PaymentTransaction> transaction,
    uint32_t uid)
{
    auto action = std::make_shared<BuyTHttpAsyncAction>(Private {}, request, std::move(delegate));
    action->m_lastTransaction = std::move(transaction);
    action->m_uid = uid;
    // Called once the shared pointer owns the action, which is not yet so inside the constructor.
    action->observeTokenStatus();
    return action;
}

BuyTHttpAsyncAction::BuyTHttpAsyncAction(Private, const PurchaseRequest& request,
    std::weak_ptr<THttpAsyncActionDelegate> delegate)
    : THttpAsyncAction(Private {}, request.url, request.httpMethod, request.catalog, std::move(delegate))
{
    setParameters(request.parameters);
}

void BuyTHttpAsyncAction::connectionDidFinishLoading(kit::UrlConnection& connection)
{
    // Set before the base class runs, so the flag is already right for whatever that call sets
    // off.
    m_replyWasJson = kit::parseJson(valueData()).has_value();
    THttpAsyncAction::connectionDidFinishLoading(connection);
}

} // namespace zelmora
