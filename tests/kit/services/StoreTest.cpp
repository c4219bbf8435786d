/*
 * Exercises the store: product lookup, the payment queue with its saved transactions, and sealed
 * receipts. A payment goes into the default queue, the test approves or declines it in the store's
 * place, and the observer hears of it when the run loop runs. Resetting the default queue plays a
 * restart of the process, after which unfinished transactions must come back from storage. The
 * remaining tests feed altered or extreme data to the receipt check and to the stored queue.
 */
#include "kit/foundation/Archive.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/services/PaymentQueue.h"
#include "kit/services/ProductsRequest.h"
#include "kit/services/StoreReceipt.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace kit::services;

namespace {

constexpr const char* kStamps = "com.zelmora.client.stamp.10";

// A copy of the identifier and state at the moment of the report. The transaction itself is shared
// and changes later, so keeping only pointers would lose the history.
struct Heard {
    std::string transaction;
    PaymentTransactionState state;
    bool operator==(const Heard&) const = default;
};

class Observer : public PaymentTransactionObserver {
public:
    void paymentQueueUpdatedTransactions(PaymentQueue&, const std::vector<std::shared_ptr<PaymentTransaction>>& transactions) override
    {
        for (const auto& transaction : transactions) {
            heard.push_back({ transaction->transactionIdentifier(), transaction->transactionState() });
            // Kept so that a test can look at the reported transaction and pass it to
            // finishTransaction.
            last = transaction;
        }
    }
    std::vector<Heard> heard;
    std::shared_ptr<PaymentTransaction> last;
};

class Requester : public ProductsRequestDelegate {
public:
    void productsRequestDidReceiveResponse(ProductsRequest&, const ProductsResponse& answer) override { response = answer; }
    void requestDidFailWithError(ProductsRequest&, const kit::Error& error) override { failure = error; }
    // Optional, so that no answer yet differs from an answer without products.
    std::optional<ProductsResponse> response;
    std::optional<kit::Error> failure;
};

class StoreTest : public ::testing::Test {
protected:
    static void run() { kit::RunLoop::main().runUntilIdle(); }
    // Looks up the default queue at each call, so a test goes on with the new queue after
    // resetDefault. A reference kept across the reset would still mean the old one.
    static PaymentQueue& queue() { return PaymentQueue::defaultQueue(); }

    kit::testing::PlatformReset platform;
    std::shared_ptr<Observer> observer = std::make_shared<Observer>();
};

} // namespace

TEST_F(StoreTest, productsRequestAnswersFromTheBundleCatalogueOrFails)
{
    auto delegate = std::make_shared<Requester>();
    // One product from the catalogue among identifiers it lacks. The answer must separate them,
    // and the refused ones keep the order of the request.
    auto request = ProductsRequest::create({ kStamps, "", "com.zelmora.client.none" });
    request->setDelegate(delegate);
    request->start();
    EXPECT_FALSE(delegate->response) << "the answer comes on the run loop";
    run();
    ASSERT_TRUE(delegate->response);
    ASSERT_EQ(delegate->response->products.size(), 1u);
    EXPECT_EQ(delegate->response->products[0].localizedTitle, "10 stamps");
    EXPECT_EQ(delegate->response->invalidProductIdentifiers, (std::vector<std::string> { "", "com.zelmora.client.none" }));

    // A static setting, so it reaches the request created after it. The delegate still holds the
    // first response, hence only failure is checked below.
    ProductsRequest::setFailure(kit::makeError("offline", -1009));
    auto failing = ProductsRequest::create({ kStamps });
    failing->setDelegate(delegate);
    failing->start();
    run();
    ASSERT_TRUE(delegate->failure);
    EXPECT_EQ(delegate->failure->code, -1009);
}

TEST_F(StoreTest, approvedPaymentCarriesASealedReceiptAndStaysUntilFinished)
{
    queue().addTransactionObserver(observer);
    auto transaction = queue().addPayment({ kStamps, 1 });
    // Delivers the Purchasing report before the approval, so the observer hears both states one
    // after the other.
    run();
    ASSERT_FALSE(queue().approve().isError());
    run();
    const std::string id = transaction->transactionIdentifier();
    EXPECT_EQ(observer->heard, (std::vector<Heard> { { id, PaymentTransactionState::Purchasing }, { id, PaymentTransactionState::Purchased } }));
    auto receipt = StoreReceipt::verify(transaction->transactionReceipt(), PaymentQueue::signingKey());
    ASSERT_FALSE(receipt.isError()) << receipt.error().message;
    EXPECT_EQ(receipt.value().productId, kStamps);
    EXPECT_EQ(receipt.value().transactionId, id);
    // The same receipt fails under a different key, so the seal depends on the key and not only on
    // the fields.
    EXPECT_TRUE(StoreReceipt::verify(transaction->transactionReceipt(), "another key").isError());
    EXPECT_TRUE(queue().approve().isError()) << "nothing waits any more";

    // A new process re-reports the unfinished purchase to its first observer, until it is finished.
    PaymentQueue::resetDefault();
    auto next = std::make_shared<Observer>();
    queue().addTransactionObserver(next);
    run();
    ASSERT_EQ(next->heard, (std::vector<Heard> { { id, PaymentTransactionState::Purchased } }));
    // The receipt must survive storage unchanged, or it could no longer be verified after a
    // restart.
    EXPECT_EQ(next->last->transactionReceipt(), transaction->transactionReceipt());
    queue().finishTransaction(next->last);
    // A second restart, this time after finishing: nothing may be left to report.
    PaymentQueue::resetDefault();
    auto after = std::make_shared<Observer>();
    queue().addTransactionObserver(after);
    run();
    EXPECT_TRUE(after->heard.empty());
    // The finished transaction is gone from the queue, so the next number must be remembered apart
    // from the transactions.
    EXPECT_NE(queue().addPayment({ kStamps, 1 })->transactionIdentifier(), id) << "identifiers are never reused";
}

TEST_F(StoreTest, declinedAndInvalidPaymentsFailWithTheStoresCode)
{
    queue().addTransactionObserver(observer);
    auto cancelled = queue().addPayment({ kStamps, 1 });
    auto unknown = queue().addPayment({ "com.zelmora.client.none", 1 });
    ASSERT_FALSE(queue().decline(cancelled->transactionIdentifier()).isError());
    // Approving an unknown product is itself no error. The refusal shows in the transaction, which
    // fails with the invalid payment code and carries no receipt.
    ASSERT_FALSE(queue().approve(unknown->transactionIdentifier()).isError());
    run();
    EXPECT_EQ(cancelled->transactionState(), PaymentTransactionState::Failed);
    EXPECT_EQ(cancelled->error()->code, PaymentTransaction::ERROR_PAYMENT_CANCELLED);
    EXPECT_EQ(unknown->error()->code, PaymentTransaction::ERROR_PAYMENT_INVALID);
    EXPECT_TRUE(unknown->transactionReceipt().empty());
}

TEST_F(StoreTest, receiptWithAnyFieldAlteredIsRefused)
{
    StoreReceipt receipt { "com.zelmora.client", kStamps, 1, "100000000000001", 1700000000000 };
    std::string sealed = receipt.encode("key");
    ASSERT_FALSE(StoreReceipt::verify(sealed, "key").isError());
    EXPECT_EQ(StoreReceipt::verify(sealed, "key").value(), receipt);
    std::string forged = sealed;
    // The replacement is also eight characters long and leaves the JSON well formed, so only the
    // seal can give the change away.
    forged.replace(forged.find("stamp.10"), 8, "stamp.99");
    EXPECT_TRUE(StoreReceipt::verify(forged, "key").isError());
    EXPECT_TRUE(StoreReceipt::verify("not json", "key").isError());
    // Well-formed JSON, but the product identifier is a number and the other fields are absent.
    EXPECT_TRUE(StoreReceipt::verify("{\"product-id\":1}", "key").isError());
}

// Numbers past an integer's range, in a receipt or the stored queue, read saturated as every reply's
// numbers do; converting them as they came was undefined.
TEST_F(StoreTest, receiptNumbersPastTheirRangeReadSaturated)
{
    StoreReceipt widest { "com.zelmora.client", kStamps, std::numeric_limits<int>::max(), "100000000000001",
        std::numeric_limits<std::int64_t>::max() };
    auto written = kit::parseJson(widest.encode("key")).value();
    // Changed after sealing, while the seal still belongs to the widest values. Verification can
    // pass only if it checks the numbers as read: 1e300 becomes the largest int here and the
    // largest 64-bit integer for the date.
    written["quantity"] = 1e300;
    written["purchase-date-ms"] = 1e300;
    auto read = StoreReceipt::verify(written.dump(), "key");
    ASSERT_FALSE(read.isError()) << read.error().message;
    EXPECT_EQ(read.value(), widest);

    written["quantity"] = "3"; // A text is no quantity.
    EXPECT_TRUE(StoreReceipt::verify(written.dump(), "key").isError());
}

TEST_F(StoreTest, aStoredQueueWithNumbersPastTheirRangeIsReadSaturated)
{
    // State 1 reads back as Purchased. The quantity is too large and the date too far below zero,
    // so the two saturate at opposite ends.
    kit::Value entry { { "id", "100000000000007" }, { "product", kStamps }, { "quantity", 1e300 }, { "state", 1 },
        { "receipt", "r" }, { "date", -1e300 } };
    kit::Value mistyped = entry;
    mistyped["id"] = "100000000000008";
    // A state given as text makes this entry unreadable. It must be dropped without taking its
    // good neighbour along.
    mistyped["state"] = "1";
    // Written before the first use of queue(), which then has to report these entries.
    ASSERT_FALSE(kit::Archive::write(PaymentQueue::storePath(),
        { { "next", std::numeric_limits<std::int64_t>::max() },
            { "transactions", kit::Value::array({ entry, mistyped }) } })
                     .isError());
    queue().addTransactionObserver(observer);
    run();
    ASSERT_EQ(observer->heard, (std::vector<Heard> { { "100000000000007", PaymentTransactionState::Purchased } }));
    EXPECT_EQ(observer->last->payment().quantity, std::numeric_limits<int>::max());
    EXPECT_EQ(observer->last->transactionDateMs(), std::numeric_limits<std::int64_t>::min());

    // The stored next number is already the largest 64-bit integer. Counting on from it would
    // overflow, and a negative result would show here as a minus sign among the digits.
    auto next = queue().addPayment({ kStamps, 1 })->transactionIdentifier();
    EXPECT_TRUE(!next.empty() && std::all_of(next.begin(), next.end(), [](char c) { return c >= '0' && c <= '9'; }))
        << next << ": identifiers stay positive numbers";
}
