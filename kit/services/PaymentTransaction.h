#pragma once

// One payment as the store's queue carries it: purchasing while the person decides, then purchased
// (with a receipt), failed (with the store's error) or restored. A purchased or restored
// transaction stays in the queue, and is reported again at the next start, until the application
// finishes it.

#include "kit/foundation/Object.h"
#include "kit/foundation/Result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kit::services {

enum class PaymentTransactionState { Purchasing = 0, Purchased = 1, Failed = 2, Restored = 3 };

struct Payment {
    std::string productIdentifier;
    int quantity = 1;
};

class PaymentTransaction final : public Object {
    struct Private {
        explicit Private() = default;
    };

public:
    // The store's error codes.
    static constexpr int ERROR_UNKNOWN = 0;
    static constexpr int ERROR_CLIENT_INVALID = 1;
    static constexpr int ERROR_PAYMENT_CANCELLED = 2;
    static constexpr int ERROR_PAYMENT_INVALID = 3;
    static constexpr int ERROR_PAYMENT_NOT_ALLOWED = 4;

    static std::shared_ptr<PaymentTransaction> create(std::string transactionIdentifier, Payment payment);
    PaymentTransaction(Private, std::string transactionIdentifier, Payment payment);

    const std::string& transactionIdentifier() const { return m_transactionIdentifier; }
    const Payment& payment() const { return m_payment; }
    PaymentTransactionState transactionState() const { return m_state; }
    // The sealed receipt of a purchased or restored transaction; empty otherwise.
    const std::string& transactionReceipt() const { return m_receipt; }
    const std::optional<Error>& error() const { return m_error; }
    std::int64_t transactionDateMs() const { return m_dateMs; }

    // The queue moves a transaction on; nothing else does.
    void purchased(std::string receipt, std::int64_t dateMs, PaymentTransactionState state);
    void failed(Error error);

private:
    std::string m_transactionIdentifier;
    Payment m_payment;
    PaymentTransactionState m_state = PaymentTransactionState::Purchasing;
    std::string m_receipt;
    std::optional<Error> m_error;
    std::int64_t m_dateMs = 0;
};

} // namespace kit::services
