#pragma once

// The store's payment queue, as a stand-in that charges nothing. A payment added to the queue
// becomes a transaction in the purchasing state and waits for the person's answer, which tests and
// the console give: approve() makes it purchased, with a receipt sealed by the store (StoreReceipt),
// decline() makes it failed with the store's error (code 2 when the person cancelled). Every change
// is reported on the main run loop to the observers, each a batch of transactions.
//
// A purchased transaction stays until the application finishes it; the queue keeps those in a file
// of the library folder, so that after a restart the first observer added hears of them again, as
// the platform re-reports what a crashed or killed run left unfinished. Main thread only.

#include "kit/foundation/Result.h"
#include "kit/services/PaymentTransaction.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kit::services {

class PaymentQueue;

class PaymentTransactionObserver {
public:
    virtual ~PaymentTransactionObserver() = default;
    virtual void paymentQueueUpdatedTransactions(PaymentQueue& queue,
        const std::vector<std::shared_ptr<PaymentTransaction>>& transactions) = 0;
};

class PaymentQueue {
public:
    static PaymentQueue& defaultQueue();
    // A new process: forgets the observers and what is in memory; unfinished transactions are read
    // again from the file on next use (tests).
    static void resetDefault();
    static bool canMakePayments() { return true; }

    // Observers added later hear of the unfinished transactions the queue holds.
    void addTransactionObserver(std::weak_ptr<PaymentTransactionObserver> observer);
    void removeTransactionObserver(const std::shared_ptr<PaymentTransactionObserver>& observer);

    // The new transaction, purchasing, so that its buyer can tell its reports from others'.
    std::shared_ptr<PaymentTransaction> addPayment(Payment payment);
    // Takes a purchased, restored or failed transaction off the queue for good; a purchasing one stays.
    void finishTransaction(const std::shared_ptr<PaymentTransaction>& transaction);
    // Every transaction not finished yet, in the order they were added.
    const std::vector<std::shared_ptr<PaymentTransaction>>& transactions();
    // The payments waiting for the person's answer, oldest first.
    std::vector<std::shared_ptr<PaymentTransaction>> pendingPayments();

    // The person's answer to a waiting payment, by transaction identifier (the oldest when empty).
    Status approve(const std::string& transactionIdentifier = {});
    Status decline(const std::string& transactionIdentifier = {}, int errorCode = PaymentTransaction::ERROR_PAYMENT_CANCELLED);

    // The key receipts are sealed with; StoreReceipt::kDefaultSigningKey unless set.
    static void setSigningKey(std::string key);
    static std::string signingKey();
    static std::filesystem::path storePath();

private:
    PaymentQueue() = default;
    void loadIfNeeded();
    void save();
    void report(std::vector<std::shared_ptr<PaymentTransaction>> transactions);
    void reportTo(std::weak_ptr<PaymentTransactionObserver> observer,
        std::vector<std::shared_ptr<PaymentTransaction>> transactions);
    Result<std::shared_ptr<PaymentTransaction>> waiting(const std::string& transactionIdentifier);
    std::string nextTransactionIdentifier();

    bool m_loaded = false;
    std::int64_t m_nextNumber = 1;
    std::vector<std::shared_ptr<PaymentTransaction>> m_transactions;
    std::vector<std::weak_ptr<PaymentTransactionObserver>> m_observers;
};

} // namespace kit::services
