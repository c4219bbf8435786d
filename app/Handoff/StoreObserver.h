#pragma once

// The one observer of the store's payment queue, as the application delegate makes it at start-up.
// The purchases feature provides it and hands its maker to setFactory(); the delegate makes it,
// lets it reload its record of unchecked transactions and then adds it to the payment queue, where
// it stays for the whole run.

#include "kit/services/PaymentQueue.h"

#include <functional>
#include <memory>

namespace zelmora {

class StoreObserver : public kit::services::PaymentTransactionObserver {
public:
    using Factory = std::function<std::shared_ptr<StoreObserver>()>;

    static void setFactory(Factory factory);
    // A new observer, or nothing while no feature has provided one.
    static std::shared_ptr<StoreObserver> make();

    // Reads back the transactions recorded by earlier runs; called before joining the queue.
    virtual void loadHistoryRecord() = 0;
};

} // namespace zelmora
