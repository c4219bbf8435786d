#pragma once

// The one observer of the store's payment queue. Every transaction the store reports as purchased
// or restored, whether the purchase engine started it in this run or an earlier run left it
// unchecked, goes the same way:
//   0  announced (kInAppPurchaseManagerTransactionFinishedNotification, retcode 0);
//      recorded for the member it belongs to ("zmtransation.dat"), and the engine's user-defaults
//      entries moved from the product to the transaction;
//      its receipt sent to the service for checking, once a member is signed in;
//   2  accepted: finished, an alert with the service's words; 3 when the member closes it;
//   4  refused: finished, the service's alert;
//   4  not answered (transport failure, or a body that is no JSON): retried once for the recorded
//      member, then left unfinished, so the store reports it again at the next start.
// A failed store payment is announced with 1 and finished at once. Each event carries the product
// and the transaction identifier, which the engine matches.

#include "Connect/THttpAsyncActionDelegate.h"
#include "Handoff/StoreObserver.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Object.h"
#include "kit/foundation/Value.h"
#include "kit/ui/AlertView.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zelmora {

class HttpAsyncActionQueue;
class BuyTHttpAsyncAction;

class MyStoreObserver final : public kit::Object, public StoreObserver, public THttpAsyncActionDelegate,
                              public kit::ui::AlertViewDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    using TransactionPointer = std::shared_ptr<kit::services::PaymentTransaction>;
    // Success alerts are tagged above it, from 501 on, for the whole process.
    static constexpr int kSuccessAlertTagBase = 500;

    static std::shared_ptr<MyStoreObserver> create();
    explicit MyStoreObserver(Private);
    ~MyStoreObserver() override;

    void loadHistoryRecord() override;
    void paymentQueueUpdatedTransactions(kit::services::PaymentQueue& queue,
        const std::vector<TransactionPointer>& transactions) override;
    void PurchasedTransaction(const TransactionPointer& transaction);

    static void postTransactionNotification(int retcode, const std::string& productIdentifier,
        const std::string& transactionIdentifier);
    void statTrackerEvent(const std::optional<std::string>& eventId, const std::optional<std::string>& eventLabel);

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    void clickedButtonAtIndex(kit::ui::AlertView& alertView, int buttonIndex) override;

private:
    struct AlertSubject {
        std::string productIdentifier;
        std::string transactionIdentifier;
    };

    void completeTransaction(const TransactionPointer& transaction);
    void failedTransaction(const TransactionPointer& transaction);
    void recordTransaction(const TransactionPointer& transaction);
    void checkForRecordedMember(const TransactionPointer& transaction);
    void startCheckBuy(const TransactionPointer& transaction, uint32_t uid);
    void startCheckBuyReturn(const kit::Value& value, uint32_t catalog);
    void startCheckBuyFailed(const std::string& err, uint32_t catalog);
    void acceptedBy(const BuyTHttpAsyncAction& action, const std::string& title, const std::string& message,
        int serviceid);
    std::shared_ptr<BuyTHttpAsyncAction> checkFor(uint32_t catalog) const;
    uint32_t recordedUid(const std::string& transactionIdentifier) const;
    void saveTransactionRecord();
    void memberSignedIn(const kit::Notification& note);

    std::shared_ptr<HttpAsyncActionQueue> m_actionQueue;
    int32_t m_actionIndex = 0;
    // Transaction identifier -> the member id (decimal text) it belongs to.
    kit::Value m_transactionRecord = kit::Value::object();
    std::set<std::string> m_hasTried; // Transactions whose check was already retried.
    std::map<int, AlertSubject> m_productIdDict; // Success-alert tag -> what its dismissal announces.
    std::vector<TransactionPointer> m_waitingForMember;
    kit::ObserverToken m_signObserver;
};

} // namespace zelmora
