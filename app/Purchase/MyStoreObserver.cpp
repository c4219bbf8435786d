/*
 * Takes each paid transaction from the store's queue to a receipt check with the service, and
 * finishes it only once the service has answered. completeTransaction records the owner and starts
 * the check, or parks the transaction until memberSignedIn; replies return by catalog to
 * startCheckBuyReturn or startCheckBuyFailed. The owner record on disk and the PurchaseDefaults
 * entries, both keyed by transaction identifier, let a check be repeated in a later run.
 * loadHistoryRecord has to run before the first transaction arrives, because recordTransaction
 * writes the whole record and would replace the stored one.
 */
#include "Purchase/MyStoreObserver.h"

#include "Common/ShareData.h"
#include "Common/ZelmoraLocalData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Extends/NSDictionary+Additions.h"
#include "Handoff/NamedEvents.h"
#include "Modal/UserInfo.h"
#include "Purchase/BuyTHttpAsyncAction.h"
#include "Purchase/PurchaseDefaults.h"
#include "Purchase/PurchaseRequests.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Text.h"
#include "kit/services/UsageStatistics.h"

namespace zelmora {

using kit::services::PaymentQueue;
using kit::services::PaymentTransaction;
using kit::services::PaymentTransactionState;

namespace {

// Sent to listeners as "retcode", so the numbers are part of the notification's contract.
// kCheckFailed covers both a refusal and a check that got no usable answer.
constexpr int kWaiting = 0;
constexpr int kStoreFailed = 1;
constexpr int kAccepted = 2;
constexpr int kConfirmed = 3;
constexpr int kCheckFailed = 4;

// One counter for the whole process, so two success alerts do not share a tag. It starts at 500
// and is raised before use, which makes the first tag 501.
int& successAlertCounter()
{
    static int counter = MyStoreObserver::kSuccessAlertTagBase;
    return counter;
}

void showStoreAlert(const std::string& title, const std::string& message,
    std::weak_ptr<kit::ui::AlertViewDelegate> delegate, std::optional<int> tag = std::nullopt)
{
    auto alert = kit::ui::AlertView::create(title, message, std::move(delegate), kit::localized("OK"));
    if (tag)
        alert->setTag(*tag);
    alert->show();
}

const std::string& productOf(const MyStoreObserver::TransactionPointer& transaction)
{
    return transaction->payment().productIdentifier;
}

} // namespace

std::shared_ptr<MyStoreObserver> MyStoreObserver::create()
{
    auto observer = std::make_shared<MyStoreObserver>(Private {});
    observer->m_signObserver = kit::NotificationCenter::defaultCenter().addObserver(ZelmoraSignState,
        kit::bindWeak(observer.get(), &MyStoreObserver::memberSignedIn));
    return observer;
}

MyStoreObserver::MyStoreObserver(Private)
    : m_actionQueue(std::make_shared<HttpAsyncActionQueue>())
{
}

MyStoreObserver::~MyStoreObserver()
{
    m_actionQueue->stopAllActions();
}

void MyStoreObserver::loadHistoryRecord()
{
    auto stored = kit::Archive::read(ZelmoraLocalData::transactionArchivePath());
    // A missing archive, or one that is not an object, gives an empty record, since the other
    // methods look up and assign by key.
    m_transactionRecord = stored && stored->is_object() ? *stored : kit::Value::object();
}

void MyStoreObserver::paymentQueueUpdatedTransactions(PaymentQueue&, const std::vector<TransactionPointer>& transactions)
{
    for (const auto& transaction : transactions) {
        switch (transaction->transactionState()) {
        case PaymentTransactionState::Purchased:
        case PaymentTransactionState::Restored:
            completeTransaction(transaction);
            break;
        case PaymentTransactionState::Failed:
            failedTransaction(transaction);
            break;
        // Still in progress: nothing is announced or finished until the store reports another
        // state.
        case PaymentTransactionState::Purchasing:
            break;
        }
    }
}

void MyStoreObserver::PurchasedTransaction(const TransactionPointer& transaction)
{
    paymentQueueUpdatedTransactions(PaymentQueue::defaultQueue(), { transaction });
}

void MyStoreObserver::postTransactionNotification(int retcode, const std::string& productIdentifier,
    const std::string& transactionIdentifier)
{
    kit::NotificationCenter::defaultCenter().post(kInAppPurchaseManagerTransactionFinishedNotification, nullptr,
        { { "retcode", retcode }, { "productId", productIdentifier }, { "transactionId", transactionIdentifier } });
}

void MyStoreObserver::statTrackerEvent(const std::optional<std::string>& eventId,
    const std::optional<std::string>& eventLabel)
{
    if (eventId)
        kit::services::UsageStatistics::shared().event(*eventId, eventLabel.value_or(*eventId));
}

void MyStoreObserver::completeTransaction(const TransactionPointer& transaction)
{
    postTransactionNotification(kWaiting, productOf(transaction), transaction->transactionIdentifier());
    // Recording comes before the check, because startCheckBuy looks up its entries by transaction
    // identifier, and they are filed under it only here.
    recordTransaction(transaction);
    // A transaction the store reports again gets a fresh retry, even if its last check used that
    // up.
    m_hasTried.erase(transaction->transactionIdentifier());
    // A check made before anyone signed in would be credited to nobody: it waits for the member.
    if (ShareData::sharedInstance().currentUid() == 0) {
        m_waitingForMember.push_back(transaction);
        return;
    }
    checkForRecordedMember(transaction);
}

// The recorded owner goes before whoever is signed in now: a transaction recorded for member 42 is
// checked for 42 even while 77 is signed in. The current member is used only when no owner is
// known.
void MyStoreObserver::checkForRecordedMember(const TransactionPointer& transaction)
{
    uint32_t uid = recordedUid(transaction->transactionIdentifier());
    startCheckBuy(transaction, uid != 0 ? uid : ShareData::sharedInstance().currentUid());
}

void MyStoreObserver::failedTransaction(const TransactionPointer& transaction)
{
    postTransactionNotification(kStoreFailed, productOf(transaction), transaction->transactionIdentifier());
    // No receipt is checked for a failed payment, so nothing later on would finish it.
    PaymentQueue::defaultQueue().finishTransaction(transaction);
    const auto& error = transaction->error();
    // A member who cancelled the payment sheet knows; any other failure is explained.
    if (error && error->code != PaymentTransaction::ERROR_PAYMENT_CANCELLED)
        showStoreAlert(kit::localized("buy_stamp_err"), error->message, {});
}

// The first known owner stays: an entry with text in it is not overwritten, and an empty one
// counts as missing. With nobody signed in no owner is written, but the entries are still moved;
// memberSignedIn calls this again to fill in the owner.
void MyStoreObserver::recordTransaction(const TransactionPointer& transaction)
{
    const std::string& identifier = transaction->transactionIdentifier();
    uint32_t uid = ShareData::sharedInstance().currentUid();
    const kit::Value* recorded = kit::findValue(m_transactionRecord, identifier);
    bool unrecorded = !recorded || kit::stringValue(*recorded).value_or("").empty();
    if (unrecorded && uid != 0)
        m_transactionRecord[identifier] = std::to_string(uid);
    saveTransactionRecord();
    // The entries are first filed by product, which can be bought more than once. Under the
    // transaction identifier they stay tied to this one purchase.
    for (const char* dictionary : { PurchaseDefaults::kValide, PurchaseDefaults::kProduct, PurchaseDefaults::kStatisticsid })
        PurchaseDefaults::moveEntry(dictionary, productOf(transaction), identifier);
}

void MyStoreObserver::startCheckBuy(const TransactionPointer& transaction, uint32_t uid)
{
    const std::string& identifier = transaction->transactionIdentifier();
    // Each check takes a new number, beginning with 1, so a retry is told apart from the check
    // before it.
    auto request = PurchaseRequests::startCheckBuy(PurchaseRequester::current(), uid,
        transaction->transactionReceipt(), productOf(transaction),
        PurchaseDefaults::entry(PurchaseDefaults::kValide, identifier).value_or(""),
        PurchaseDefaults::entry(PurchaseDefaults::kStatisticsid, identifier).value_or(""), uint32_t(++m_actionIndex));
    auto delegate = std::static_pointer_cast<THttpAsyncActionDelegate>(sharedSelf<MyStoreObserver>());
    (void)m_actionQueue->addTAction(BuyTHttpAsyncAction::create(request, delegate, transaction, uid));
}

void MyStoreObserver::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    auto check = checkFor(catalog);
    // A reply whose action is no longer in the queue, or is not a receipt check, is ignored.
    if (!check)
        return;
    // The request layer hands a body that is no JSON on as an empty reply: that is no answer.
    if (!check->replyWasJson())
        return startCheckBuyFailed(kit::localized("connect_err"), catalog);
    startCheckBuyReturn(value, catalog);
}

void MyStoreObserver::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    startCheckBuyFailed(err, catalog);
}

// Handles a definite answer, yes or no, and finishes the transaction in both cases. The caller
// must have made sure that checkFor finds the catalog, as the result is used untested here.
void MyStoreObserver::startCheckBuyReturn(const kit::Value& value, uint32_t catalog)
{
    auto check = checkFor(catalog);
    const auto& transaction = check->lastTransaction();
    const std::string& identifier = transaction->transactionIdentifier();
    // After an answer the owner and these entries are not needed for another check. The
    // kStatisticsid entry is left in place because acceptedBy still reads it.
    m_transactionRecord.erase(identifier);
    saveTransactionRecord();
    PurchaseDefaults::removeEntry(PurchaseDefaults::kValide, identifier);
    PurchaseDefaults::removeEntry(PurchaseDefaults::kProduct, identifier);
    PaymentQueue::defaultQueue().finishTransaction(transaction);
    m_hasTried.erase(identifier);
    auto reply = ReceiptCheckReply::from(value);
    if (reply.retcode == 1) {
        acceptedBy(*check, reply.retuTitle, reply.retuMsg, reply.serviceid);
    } else {
        showStoreAlert(reply.retuTitle, reply.retuMsg, {});
        postTransactionNotification(kCheckFailed, productOf(transaction), identifier);
    }
    m_actionQueue->removeFinishedAction(catalog);
}

void MyStoreObserver::acceptedBy(const BuyTHttpAsyncAction& check, const std::string& title,
    const std::string& message, int serviceid)
{
    const auto& transaction = check.lastTransaction();
    const std::string& identifier = transaction->transactionIdentifier();
    auto& share = ShareData::sharedInstance();
    // The service is added only if the receipt was checked for the member signed in now; a check
    // for a recorded owner may belong to someone else.
    if (serviceid != 0 && check.uid() == share.currentUid())
        share.curUserInfo()->addSerVice(uint32_t(serviceid));
    int tag = ++successAlertCounter();
    // Filed before the alert is shown, since clickedButtonAtIndex finds the purchase by this tag
    // alone.
    m_productIdDict[tag] = { productOf(transaction), identifier };
    showStoreAlert(title, message, std::static_pointer_cast<kit::ui::AlertViewDelegate>(sharedSelf<MyStoreObserver>()),
        tag);
    // An entry "abc" is counted as "abcSucess"; without an entry the event is just "Sucess". The
    // entry is removed only after this read.
    std::string event = PurchaseDefaults::entry(PurchaseDefaults::kStatisticsid, identifier).value_or("") + "Sucess";
    statTrackerEvent(event, event);
    PurchaseDefaults::removeEntry(PurchaseDefaults::kStatisticsid, identifier);
    postTransactionNotification(kAccepted, productOf(transaction), identifier);
}

// Allows one silent retry. With owner 42 recorded and a member signed in, the first failure marks
// the transaction and sends the check again for 42, announcing nothing; a second failure announces
// 4 and shows the error. If nobody is signed in or no owner is known, 4 is announced at once,
// without an alert.
void MyStoreObserver::startCheckBuyFailed(const std::string& err, uint32_t catalog)
{
    auto check = checkFor(catalog);
    if (!check)
        return;
    // The check is looked up before it is removed, since checkFor searches the queue. The local
    // pointer keeps it, and its transaction, usable below.
    m_actionQueue->removeFinishedAction(catalog);
    auto transaction = check->lastTransaction();
    const std::string& identifier = transaction->transactionIdentifier();
    // The transaction stays unfinished either way: the store reports it again at the next start.
    if (m_hasTried.contains(identifier)) {
        postTransactionNotification(kCheckFailed, productOf(transaction), identifier);
        showStoreAlert(kit::localized("buy_stamps_err_5"), err, {});
        return;
    }
    uint32_t recorded = recordedUid(identifier);
    if (ShareData::sharedInstance().currentUid() != 0 && recorded != 0) {
        m_hasTried.insert(identifier);
        startCheckBuy(transaction, recorded);
        return;
    }
    postTransactionNotification(kCheckFailed, productOf(transaction), identifier);
}

void MyStoreObserver::clickedButtonAtIndex(kit::ui::AlertView& alertView, int)
{
    int tag = alertView.tag();
    if (tag <= kSuccessAlertTagBase)
        return;
    auto subject = m_productIdDict.find(tag);
    if (subject == m_productIdDict.end())
        return;
    // Copied because erasing destroys the stored subject. Erasing before the post means a purchase
    // is confirmed once, even if a listener causes this method to run again.
    AlertSubject dismissed = subject->second;
    m_productIdDict.erase(subject);
    postTransactionNotification(kConfirmed, dismissed.productIdentifier, dismissed.transactionIdentifier);
}

std::shared_ptr<BuyTHttpAsyncAction> MyStoreObserver::checkFor(uint32_t catalog) const
{
    const auto& held = m_actionQueue->dicActions();
    auto found = held.find(kit::Value(catalog));
    return found == held.end() ? nullptr : std::dynamic_pointer_cast<BuyTHttpAsyncAction>(found->second);
}

// Returns 0 for "no known owner": a missing or empty entry, a number below 1, or one above
// INT32_MAX. "42" gives 42, while "3000000000" gives 0.
uint32_t MyStoreObserver::recordedUid(const std::string& transactionIdentifier) const
{
    const kit::Value* recorded = kit::findValue(m_transactionRecord, transactionIdentifier);
    long long uid = recorded ? kit::longLongValueOfText(kit::stringValue(*recorded).value_or("")) : 0;
    return uid > 0 && uid <= INT32_MAX ? uint32_t(uid) : 0;
}

void MyStoreObserver::saveTransactionRecord()
{
    auto written = kit::Archive::write(ZelmoraLocalData::transactionArchivePath(), m_transactionRecord);
    // A failed write is only logged; the record in memory still serves this run, but owners added
    // since the last successful write are lost when it ends.
    if (written.isError())
        kit::log::warning("store observer: zmtransation.dat not written: " + written.error().message);
}

void MyStoreObserver::memberSignedIn(const kit::Notification& note)
{
    if (getIntValueForKey(note.userInfo, "SignStatus", 0) != 1 || ShareData::sharedInstance().currentUid() == 0)
        return;
    // The list is emptied before the loop, so a transaction parked meanwhile goes into the new
    // list and does not disturb this iteration.
    auto waiting = std::exchange(m_waitingForMember, {});
    for (const auto& transaction : waiting) {
        // These were parked while the member id was 0, so no owner could be written then. One
        // recorded in an earlier run is kept, and the check goes to that owner.
        recordTransaction(transaction);
        checkForRecordedMember(transaction);
    }
}

} // namespace zelmora
