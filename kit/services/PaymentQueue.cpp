/*
 * Keeps payments as transactions, moves them on when approve or decline answers them, and tells
 * observers through tasks on the main run loop. Memory holds the whole queue, while the file holds
 * just the next number and the purchased or restored transactions. Loading is lazy and has to come
 * before any change or save, because save rewrites the whole file from memory. A transaction
 * leaves the queue through finishTransaction alone, whatever its outcome.
 */
#include "kit/services/PaymentQueue.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/services/ProductsRequest.h"
#include "kit/services/StoreReceipt.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace kit::services {

namespace {

// Transaction identifiers look like the store's: long decimal numbers, unique on this device.
constexpr std::int64_t kTransactionBase = 100000000000000;
// Identifiers stay within a 64-bit number however large the stored next number grew.
constexpr std::int64_t kLastNumber = std::numeric_limits<std::int64_t>::max() / 2;

// Empty until defaultQueue first needs a queue and again after resetDefault. A reference from
// defaultQueue must not be kept across a reset, which destroys the queue.
std::unique_ptr<PaymentQueue>& defaultInstance()
{
    static std::unique_ptr<PaymentQueue> queue;
    return queue;
}

// Kept apart from the queue, so a key that was set survives resetDefault.
std::string& signingKeySetting()
{
    static std::string key = StoreReceipt::kDefaultSigningKey;
    return key;
}

// Decides both what is written to the file and what a new observer is told. Purchasing and failed
// transactions don't count, so they are gone after a restart.
bool isUnfinishedPurchase(const PaymentTransaction& transaction)
{
    auto state = transaction.transactionState();
    return state == PaymentTransactionState::Purchased || state == PaymentTransactionState::Restored;
}

// The keys here must match those read by restored. The state is written as its enum number, so
// renumbering the enumerators would change the meaning of files already saved.
Value stored(const PaymentTransaction& transaction)
{
    return { { "id", transaction.transactionIdentifier() }, { "product", transaction.payment().productIdentifier },
        { "quantity", transaction.payment().quantity }, { "state", int(transaction.transactionState()) },
        { "receipt", transaction.transactionReceipt() }, { "date", transaction.transactionDateMs() } };
}

// The stored numbers are read as replies are, saturating: the file is only as sound as the disk.
const Value* storedNumber(const Value& entry, const char* key)
{
    const Value* number = findValue(entry, key);
    return number && number->is_number() ? number : nullptr;
}

// Rebuilds one saved transaction, or gives null when the entry can't be used. The numbers are
// checked by hand; a missing or mistyped id, product or receipt makes the JSON library throw,
// which is caught below.
std::shared_ptr<PaymentTransaction> restored(const Value& entry)
{
    const Value* quantity = storedNumber(entry, "quantity");
    const Value* state = storedNumber(entry, "state");
    const Value* date = storedNumber(entry, "date");
    if (!quantity || !state || !date)
        return nullptr;
    try {
        auto transaction = PaymentTransaction::create(entry.at("id").get<std::string>(),
            { entry.at("product").get<std::string>(), intValue(*quantity).value_or(0) });
        auto storedState = PaymentTransactionState(intValue(*state).value_or(0));
        transaction->purchased(entry.at("receipt").get<std::string>(), longLongValue(*date).value_or(0), storedState);
        // A number that is no unfinished state is turned away here: 1 and 3 pass, while 0, 2 or a
        // stray 7 give null.
        return isUnfinishedPurchase(*transaction) ? transaction : nullptr;
    } catch (const Value::exception&) {
        return nullptr;
    }
}

} // namespace

PaymentQueue& PaymentQueue::defaultQueue()
{
    auto& queue = defaultInstance();
    if (!queue)
        queue.reset(new PaymentQueue());
    return *queue;
}

void PaymentQueue::resetDefault() { defaultInstance().reset(); }

std::filesystem::path PaymentQueue::storePath() { return Paths::library() / "Store" / "PaymentQueue.json"; }

void PaymentQueue::setSigningKey(std::string key) { signingKeySetting() = std::move(key); }

std::string PaymentQueue::signingKey() { return signingKeySetting(); }

// Tells the new observer alone about unfinished purchases; those already registered aren't told
// again. The list isn't checked for duplicates, so an observer added twice hears each report
// twice.
void PaymentQueue::addTransactionObserver(std::weak_ptr<PaymentTransactionObserver> observer)
{
    loadIfNeeded();
    m_observers.push_back(observer);
    std::vector<std::shared_ptr<PaymentTransaction>> unfinished;
    std::copy_if(m_transactions.begin(), m_transactions.end(), std::back_inserter(unfinished),
        [](const auto& transaction) { return isUnfinishedPurchase(*transaction); });
    if (!unfinished.empty())
        reportTo(std::move(observer), std::move(unfinished));
}

void PaymentQueue::removeTransactionObserver(const std::shared_ptr<PaymentTransactionObserver>& observer)
{
    // Entries whose observer has died are swept out along the way. A report already posted holds
    // its own weak pointer and still reaches an observer removed here.
    std::erase_if(m_observers, [&](const auto& held) { return held.lock() == observer || held.expired(); });
}

std::shared_ptr<PaymentTransaction> PaymentQueue::addPayment(Payment payment)
{
    // Loading first brings in the saved next number; without it an identifier from an earlier run
    // could be given out again.
    loadIfNeeded();
    auto transaction = PaymentTransaction::create(nextTransactionIdentifier(), std::move(payment));
    m_transactions.push_back(transaction);
    save(); // The transaction number is spent.
    report({ transaction });
    return transaction;
}

void PaymentQueue::finishTransaction(const std::shared_ptr<PaymentTransaction>& transaction)
{
    if (!transaction || transaction->transactionState() == PaymentTransactionState::Purchasing)
        return;
    loadIfNeeded();
    // Compares pointers, not identifiers, so the caller must pass the object the queue handed out.
    // After a reload the same purchase is a different object.
    std::erase(m_transactions, transaction);
    save();
}

// This is the live list, not a copy: calling addPayment or finishTransaction while looping over it
// invalidates the loop's iterators.
const std::vector<std::shared_ptr<PaymentTransaction>>& PaymentQueue::transactions()
{
    loadIfNeeded();
    return m_transactions;
}

std::vector<std::shared_ptr<PaymentTransaction>> PaymentQueue::pendingPayments()
{
    std::vector<std::shared_ptr<PaymentTransaction>> pending;
    for (const auto& transaction : transactions()) {
        if (transaction->transactionState() == PaymentTransactionState::Purchasing)
            pending.push_back(transaction);
    }
    return pending;
}

// Answers a waiting payment. The returned status says whether a payment was found, not whether it
// was sold: a product missing from the store makes the transaction fail, yet the result is still
// ok.
Status PaymentQueue::approve(const std::string& transactionIdentifier)
{
    auto found = waiting(transactionIdentifier);
    if (found.isError())
        return found.error();
    auto transaction = found.value();
    const auto& payment = transaction->payment();
    if (!ProductsRequest::productWithIdentifier(payment.productIdentifier)) {
        transaction->failed({ PaymentTransaction::ERROR_PAYMENT_INVALID, "This product is not for sale." });
    } else {
        // Seconds become milliseconds, so 1.5 becomes 1500. The receipt and the transaction share
        // this one value and so agree on the date.
        auto dateMs = std::int64_t(Date::now().timeIntervalSince1970() * 1000);
        StoreReceipt receipt { Bundle::main().identifier(), payment.productIdentifier, payment.quantity,
            transaction->transactionIdentifier(), dateMs };
        transaction->purchased(receipt.encode(signingKey()), dateMs, PaymentTransactionState::Purchased);
    }
    // Saved before the report is posted, so a purchase that is cut off before observers hear of it
    // is reported after the restart.
    save();
    report({ transaction });
    return ok();
}

Status PaymentQueue::decline(const std::string& transactionIdentifier, int errorCode)
{
    auto found = waiting(transactionIdentifier);
    if (found.isError())
        return found.error();
    const char* message = errorCode == PaymentTransaction::ERROR_PAYMENT_CANCELLED ? "The payment was cancelled."
                                                                                    : "Cannot connect to the store.";
    // Nothing is saved here because neither failed nor purchasing transactions are in the file.
    // The failed one stays in memory until it is finished.
    found.value()->failed({ errorCode, message });
    report({ found.value() });
    return ok();
}

Result<std::shared_ptr<PaymentTransaction>> PaymentQueue::waiting(const std::string& transactionIdentifier)
{
    // Transactions are kept in the order they were added, so an empty identifier matches the
    // oldest waiting payment at the first step.
    for (const auto& transaction : pendingPayments()) {
        if (transactionIdentifier.empty() || transaction->transactionIdentifier() == transactionIdentifier)
            return transaction;
    }
    return makeError(transactionIdentifier.empty() ? "no payment is waiting"
                                                   : "no waiting payment " + transactionIdentifier);
}

void PaymentQueue::report(std::vector<std::shared_ptr<PaymentTransaction>> transactions)
{
    for (const auto& observer : m_observers)
        reportTo(observer, transactions);
}

void PaymentQueue::reportTo(std::weak_ptr<PaymentTransactionObserver> observer,
    std::vector<std::shared_ptr<PaymentTransaction>> transactions)
{
    // The states are noted now, index for index with the transactions, and compared when the task
    // runs. If addPayment and approve both happen before the loop turns, the first task finds
    // Purchased where it noted Purchasing and stays silent, and the second reports Purchased.
    std::vector<PaymentTransactionState> states;
    for (const auto& transaction : transactions)
        states.push_back(transaction->transactionState());
    RunLoop::main().post([observer = std::move(observer), transactions = std::move(transactions), states] {
        // A transaction that moved on since is left to the report of its later state, so that an
        // observer hears each state once, in order.
        std::vector<std::shared_ptr<PaymentTransaction>> current;
        for (size_t i = 0; i < transactions.size(); ++i) {
            if (transactions[i]->transactionState() == states[i])
                current.push_back(transactions[i]);
        }
        // The queue may have been reset (a new process, in tests) since this was posted.
        if (auto heard = observer.lock(); heard && defaultInstance() && !current.empty())
            heard->paymentQueueUpdatedTransactions(*defaultInstance(), current);
    });
}

std::string PaymentQueue::nextTransactionIdentifier()
{
    // The first number, 1, gives "100000000000001". The counter moves on in memory only, so the
    // caller has to save.
    return std::to_string(kTransactionBase + m_nextNumber++);
}

void PaymentQueue::loadIfNeeded()
{
    if (m_loaded)
        return;
    // Set before reading, so a missing or unreadable file is tried once and the queue then starts
    // empty at number 1.
    m_loaded = true;
    auto document = Archive::read(storePath());
    if (!document || !document->is_object())
        return;
    if (const Value* next = findValue(*document, "next"); next && next->is_number_integer())
        m_nextNumber = std::clamp<std::int64_t>(longLongValue(*next).value_or(1), 1, kLastNumber);
    const Value* list = findValue(*document, "transactions");
    if (!list || !list->is_array())
        return;
    // An unusable entry is skipped and the rest still load in their saved order.
    for (const auto& entry : *list) {
        if (auto transaction = restored(entry))
            m_transactions.push_back(std::move(transaction));
    }
}

void PaymentQueue::save()
{
    Value list = Value::array();
    for (const auto& transaction : m_transactions) {
        if (isUnfinishedPurchase(*transaction))
            list.push_back(stored(*transaction));
    }
    // A folder that can't be created shows up as a failed write below, which is logged; the queue
    // in memory carries on.
    std::error_code ignored;
    std::filesystem::create_directories(storePath().parent_path(), ignored);
    auto written = Archive::write(storePath(), Value { { "next", m_nextNumber }, { "transactions", list } });
    if (written.isError())
        log::warning("store: the payment queue could not be saved: " + written.error().message);
}

} // namespace kit::services
