#pragma once

// Hears the purchase engine: exactly one report per purchase, after the engine removed its view.

#include <memory>
#include <string>

namespace zelmora {

class ProductInfo;
class PurchaseEngine;

class PurchaseDelegate {
public:
    virtual ~PurchaseDelegate() = default;
    // The engine then posts kInAppPurchaseManagerTransactionSucceededNotification.
    virtual void purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) = 0;
    // `error` is a reason text, the service's result code in decimal ("-91"), or "cancel." when the
    // screen disappeared.
    virtual void purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product, const std::string& error) = 0;
    virtual void purchaseJump(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) = 0;
    virtual void purchaseSended(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) = 0;
};

} // namespace zelmora
