#pragma once

// The purchase engine: carries out one purchase for whichever screen handed it a product, with a
// dimmed full-window view and a tip box over the application, then reports once to the screen
// (PurchaseDelegate) and takes its view away. Two roads:
//   a gift order (flag 2): one request to the service's gift system, which completes the purchase
//      from the member's balance, sends the member on to a page, or names a store product instead;
//   a store purchase: the store's product, the service's pre-order, the store payment, and then the
//      store observer's events for the transaction this engine started (0 paid and being checked,
//      2 accepted, 3 the member closed the observer's alert; 1 and 4 failed).
// A completed ordinary purchase posts kInAppPurchaseManagerTransactionSucceededNotification; a
// completed gift purchase shows its own success tip and, for a single gift with a receiver, sends
// the gift as a chat message.
//
// It is a base screen for the tip box, the request queue and the close timer, but is never shown as
// one. The screen that started it holds it until the report.

#include "Handoff/PurchaseEngine.h"
#include "Parent/ATViewController.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/services/ProductsRequest.h"
#include "kit/services/StoreProduct.h"
#include "kit/ui/AlertView.h"

#include <memory>
#include <optional>
#include <string>

namespace zelmora {

class TimerManager;

class PurchaseingViewController final : public ATViewController, public PurchaseEngine,
                                        public kit::services::ProductsRequestDelegate,
                                        public kit::ui::AlertViewDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr const char* kCancelled = "cancel.";
    static constexpr int kService150AlertTag = 200;

    static std::shared_ptr<PurchaseingViewController> create(Settings settings);
    PurchaseingViewController(Private, Settings settings);
    ~PurchaseingViewController() override;

    void viewDidLoad() override;

    std::shared_ptr<kit::ui::View> purchaseView() override { return view(); }
    int purchaseingTag() const override { return m_settings.purchaseingTag; }
    uint32_t toUid() const override { return m_settings.toUid; }
    void purchaseFailed(const std::string& reason) override;
    void cancelForDisappearingScreen() override { purchaseFailed(kCancelled); }
    void clearScreenDelegate() override { m_settings.delegate.reset(); }
    // The engine is a base screen, and so a purchase's delegate too; it never buys through itself.
    using ATViewController::purchaseFailed;
    using ATViewController::purchaseJump;
    using ATViewController::purchaseSended;
    using ATViewController::purchaseSuccessed;

    // The store transaction this engine's payment became; none before the payment.

    void cancelAllActions() override;
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void productsRequestDidReceiveResponse(kit::services::ProductsRequest& request,
        const kit::services::ProductsResponse& response) override;
    void requestDidFailWithError(kit::services::ProductsRequest& request, const kit::Error& error) override;
    void clickedButtonAtIndex(kit::ui::AlertView& alertView, int buttonIndex) override;

private:
    void buyGift();
    void buyGiftReturn(const kit::Value& value);
    void buyGiftFailed(const std::string& err);
    void requestProductData(const std::string& productIdentifier);
    void productsNotFound();
    void getValideCodeWith(const std::string& productIdentifier);
    void getValideCodeReturn(const kit::Value& value);
    void getValideCodeFailed(const std::string& err);
    void processTranctionEvent(const kit::Notification& note);
    void send(const struct PurchaseRequest& request);

    // Endings: each takes the view away and reports once.
    bool endPurchase();
    void purchaseSuccessed();
    void purchaseJump();
    void showAlertAndDealSuccessed();
    void purchaseSended();
    void sendChatMessage();
    void failLater(const std::string& reason);
    void purchaseFailedLater(const kit::Value& reason);

    Settings m_settings;
    std::shared_ptr<kit::services::ProductsRequest> m_productsRequest;
    std::optional<kit::services::StoreProduct> m_product;
    std::string m_transactionIdentifier;
    std::shared_ptr<TimerManager> m_timerManager1; // Runs the delayed endings.
    bool m_reported = false;
    kit::ObserverToken m_transactionObserver;
};

} // namespace zelmora
