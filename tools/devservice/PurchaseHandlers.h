#pragma once

// Purchases on the main API host, and the payment page on the web pages host.
//
// `/mobile/iphonebuy.php` with `option=1` is the pre-order: for a member's token and a product it
// sells, a fresh code in `tmpvalide`. Without `option`, it checks a store receipt (`buyid`, the
// receipt's Base64 in {"receipt-data": ...}): the store's seal must hold, the receipt must name the
// product asked about, a `tmpvalide` must be one it handed out for that member and product, and the
// transaction must not have been credited before; then the member named by `uid` gets the stamps or
// the days of service (`serviceid` in the reply). Refusals carry `retu_title` and `retu_msg`.
// `/mobile/stampnum.php` answers the stamps left; `/app.php` answers the buy centre's groups
// (`action=interceptPro`, `func=recommendProductList`) and the member's services with their end
// (`action=service`, `fun=has_service`). `/payment/index.php` is the web payment centre.

#include "tools/devservice/GreetingStore.h"
#include "tools/devservice/HostServer.h"
#include "tools/devservice/PurchaseStore.h"
#include "tools/devservice/ServiceContext.h"

#include <string>

namespace devservice {

class PurchaseHandlers {
public:
    static constexpr int NOT_FOR_SALE = -1;
    static constexpr int RECEIPT_REFUSED = -2;
    static constexpr int ALREADY_CREDITED = -3;

    PurchaseHandlers(ServiceContext& context, PurchaseStore& purchases, GreetingStore& stamps, std::string receiptKey)
        : m_context(context)
        , m_purchases(purchases)
        , m_stamps(stamps)
        , m_receiptKey(std::move(receiptKey))
    {
    }

    // After the assistant's handlers: the buy centre's groups share their action.
    void install(HostServer& api, HostServer& web);

private:
    void buy(Exchange& exchange);
    void preOrder(Exchange& exchange);
    void checkReceipt(Exchange& exchange);
    void credit(Exchange& exchange, std::int64_t uid, const std::string& transactionId, const std::string& productId);
    void stampNumber(Exchange& exchange);
    void groupList(Exchange& exchange);
    void services(Exchange& exchange);
    void paymentPage(Exchange& exchange);

    ServiceContext& m_context;
    PurchaseStore& m_purchases;
    GreetingStore& m_stamps;
    std::string m_receiptKey;
};

} // namespace devservice
