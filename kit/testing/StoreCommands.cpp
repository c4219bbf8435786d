#include "kit/testing/StoreCommands.h"

#include "kit/services/PaymentQueue.h"
#include "kit/testing/Console.h"

namespace kit::testing {

void addStoreCommands(Console& console)
{
    console.addCommand("store", "store approve|decline|cancel [id]   answer the store's waiting payment",
        [](const std::vector<std::string>& arguments, UiDriver&) -> Status {
            if (arguments.empty() || arguments.size() > 2)
                return makeError("store: approve, decline or cancel, and an optional transaction");
            auto& queue = services::PaymentQueue::defaultQueue();
            std::string transaction = arguments.size() == 2 ? arguments[1] : std::string();
            const std::string& answer = arguments.front();
            if (answer == "approve")
                return queue.approve(transaction);
            if (answer == "decline")
                return queue.decline(transaction, services::PaymentTransaction::ERROR_UNKNOWN);
            if (answer == "cancel")
                return queue.decline(transaction, services::PaymentTransaction::ERROR_PAYMENT_CANCELLED);
            return makeError("store: unknown answer " + answer);
        });
}

} // namespace kit::testing
