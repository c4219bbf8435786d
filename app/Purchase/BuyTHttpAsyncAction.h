#pragma once

// A receipt check: the request, plus the store transaction whose receipt it carries and the member
// the check is made for, so that the reply finds both.

#include "Connect/THttpAsyncAction.h"

#include "kit/services/PaymentTransaction.h"

#include <memory>

namespace zelmora {

struct PurchaseRequest;

class BuyTHttpAsyncAction final : public THttpAsyncAction {
public:
    static std::shared_ptr<BuyTHttpAsyncAction> create(const PurchaseRequest& request,
        std::weak_ptr<THttpAsyncActionDelegate> delegate, std::shared_ptr<kit::services::PaymentTransaction> transaction,
        uint32_t uid);
    BuyTHttpAsyncAction(Private, const PurchaseRequest& request, std::weak_ptr<THttpAsyncActionDelegate> delegate);

    // Held until the check is answered; the queue keeps the transaction unfinished meanwhile.
    const std::shared_ptr<kit::services::PaymentTransaction>& lastTransaction() const { return m_lastTransaction; }
    uint32_t uid() const { return m_uid; }
    // Whether the reply's body was JSON at all; the reply handed on is an empty one when it was not.
    bool replyWasJson() const { return m_replyWasJson; }

protected:
    void connectionDidFinishLoading(kit::UrlConnection& connection) override;

private:
    std::shared_ptr<kit::services::PaymentTransaction> m_lastTransaction;
    uint32_t m_uid = 0;
    bool m_replyWasJson = false;
};

} // namespace zelmora
