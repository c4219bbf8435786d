/*
 * Sets a payment's outcome together with the data that belongs to it: a receipt and date for a
 * purchase, an error for a failure.
 */
#include "kit/services/PaymentTransaction.h"

namespace kit::services {

std::shared_ptr<PaymentTransaction> PaymentTransaction::create(std::string transactionIdentifier, Payment payment)
{
    return std::make_shared<PaymentTransaction>(Private {}, std::move(transactionIdentifier), std::move(payment));
}

// The Private argument keeps construction with create, while the constructor stays public as
// make_shared needs.
PaymentTransaction::PaymentTransaction(Private, std::string transactionIdentifier, Payment payment)
    : m_transactionIdentifier(std::move(transactionIdentifier))
    , m_payment(std::move(payment))
{
}

void PaymentTransaction::purchased(std::string receipt, std::int64_t dateMs, PaymentTransactionState state)
{
    m_receipt = std::move(receipt);
    m_dateMs = dateMs;
    m_state = state;
    m_error.reset();
}

void PaymentTransaction::failed(Error error)
{
    m_error = std::move(error);
    m_state = PaymentTransactionState::Failed;
}

} // namespace kit::services
