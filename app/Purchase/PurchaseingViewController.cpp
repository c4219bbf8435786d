/*
 * Drives one purchase as a chain of asynchronous steps, most of them started by the answer to the
 * one before. Loading the view sets it off, and the answers come back through the request queue
 * handlers, the products request callbacks and the transaction notification. The endings
 * purchaseSuccessed, purchaseFailed, purchaseJump and purchaseSended all pass through endPurchase,
 * which lets only the first one report. The steps share m_settings.productInfo, which a gift reply
 * may rewrite along the way. Endings that follow a tip are delayed by the timer so the member can
 * read it.
 */
#include "Purchase/PurchaseingViewController.h"

#include "Common/ShareData.h"
#include "Common/WaitingAlertViewController.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "Extends/NSDictionary+Additions.h"
#include "Handoff/ChatHub.h"
#include "Handoff/NamedEvents.h"
#include "Handoff/PurchaseDelegate.h"
#include "Modal/ChatMessage.h"
#include "Modal/ProductInfo.h"
#include "Modal/TimerManager.h"
#include "Modal/UserInfo.h"
#include "Purchase/PurchaseDefaults.h"
#include "Purchase/PurchaseRequests.h"

#include "kit/foundation/Boxed.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/services/PaymentQueue.h"
#include "kit/ui/View.h"

namespace zelmora {

namespace {

constexpr double kEndingDelay = 2.0;
constexpr int kPreferentialService = 150;
constexpr int kPurchaseGiftOrderFlag = 2;
constexpr int kJumpFlag = 1;
constexpr int kGiftSent = 0;
constexpr int kGiftRefused = 1;

bool isPreferentialHeld(const ProductInfo& product)
{
    // With no current member this is false and the purchase goes ahead as usual.
    auto member = ShareData::sharedInstance().curUserInfo();
    return product.type == "preferential" && member && member->hasService(kPreferentialService);
}

// Searching backwards from position 0 can match only at the very start: "giftsingle" is a gift
// type, "mygift" is not.
bool isGiftType(const std::string& type) { return type.rfind("gift", 0) == 0; }

// Both posts carry the one message the hub sends, as the gift screens' do: a listener that keeps it
// from the first sees the status the hub gives it later.
void postPurchasedGiftSent(int retcode, const std::shared_ptr<ChatMessage>& message)
{
    kit::NotificationCenter::defaultCenter().post(ZelmoraGiftSendSucceeded,
        kit::Boxed<std::shared_ptr<ChatMessage>>::create(message), { { "retcode", retcode } });
}

} // namespace

std::shared_ptr<PurchaseingViewController> PurchaseingViewController::create(Settings settings)
{
    return std::make_shared<PurchaseingViewController>(Private {}, std::move(settings));
}

PurchaseingViewController::PurchaseingViewController(Private, Settings settings)
    : m_settings(std::move(settings))
    , m_timerManager1(TimerManager::create())
{
    // The later steps dereference productInfo without a check, so a missing product is replaced by
    // an empty one here.
    if (!m_settings.productInfo)
        m_settings.productInfo = std::make_shared<ProductInfo>();
}

PurchaseingViewController::~PurchaseingViewController()
{
    m_timerManager1->stopTimer();
    actionQueue()->stopAllActions();
    if (m_productsRequest)
        m_productsRequest->setDelegate({});
    // An engine let go before it reported must not leave its view swallowing the window's touches.
    if (isViewLoaded())
        view()->removeFromSuperview();
}

void PurchaseingViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    view()->setBackgroundColor(kit::ui::Color::black());
    view()->setAlpha(0.5);
    // Registered before either road starts, but reports are ignored until the payment has set
    // m_transactionIdentifier.
    m_transactionObserver = kit::NotificationCenter::defaultCenter().addObserver(
        kInAppPurchaseManagerTransactionFinishedNotification,
        kit::bindWeak(this, &PurchaseingViewController::processTranctionEvent));
    const ProductInfo& product = *m_settings.productInfo;
    // Nothing is requested for a subscription the member already holds. The dimming is cleared
    // behind the alert, and the purchase ends when the alert is answered.
    if (isPreferentialHeld(product)) {
        view()->setBackgroundColor(kit::ui::Color::clear());
        auto alert = kit::ui::AlertView::create("PayMent", kit::localized("err_buy_150"),
            std::static_pointer_cast<kit::ui::AlertViewDelegate>(sharedSelf<PurchaseingViewController>()), "OK");
        alert->setTag(kService150AlertTag);
        alert->show();
        return;
    }
    if (product.flag == kPurchaseGiftOrderFlag)
        buyGift();
    else
        requestProductData(product.productid);
}

void PurchaseingViewController::clickedButtonAtIndex(kit::ui::AlertView& alertView, int)
{
    // The button index does not matter: any answer to this alert ends the purchase as failed.
    if (alertView.tag() == kService150AlertTag)
        purchaseFailed("Already have a Mobile subscription.");
}

// Requests

void PurchaseingViewController::send(const PurchaseRequest& request)
{
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void PurchaseingViewController::cancelAllActions()
{
    // This only stops the work and closes the tip; it does not report. A caller that wants the
    // screen told has to go through purchaseFailed, as cancelForDisappearingScreen does.
    actionQueue()->stopAllActions();
    actionQueue()->removeAllActions();
    closeWaitingAlertView();
}

void PurchaseingViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    // Clearing up comes before the dispatch because the handlers open the tip for the next step.
    // Closing it afterwards would take that new tip down.
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    switch (catalog) {
    case PurchaseRequests::CATALOG_PRE_ORDER:
        return getValideCodeReturn(value);
    case PurchaseRequests::CATALOG_GIFT_ORDER:
        return buyGiftReturn(value);
    }
}

void PurchaseingViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    // Same order as on success, so the error shown by the handler is not closed again.
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    switch (catalog) {
    case PurchaseRequests::CATALOG_PRE_ORDER:
        return getValideCodeFailed(err);
    case PurchaseRequests::CATALOG_GIFT_ORDER:
        return buyGiftFailed(err);
    }
}

// Gift order

void PurchaseingViewController::buyGift()
{
    showWaitingView(kit::localized("purchase_get_order"));
    send(PurchaseRequests::buyGift(PurchaseRequester::current(), *m_settings.productInfo, m_settings.toUid));
}

void PurchaseingViewController::buyGiftReturn(const kit::Value& value)
{
    const auto reply = GiftOrderReply::from(value);
    // Three outcomes: 1 means the gift is bought and goes to the success tip; -2 carries on below
    // with the product named in the reply; anything else, such as 0, shows an error and fails
    // after the delay.
    if (reply.retcode == 1)
        return showAlertAndDealSuccessed();
    if (reply.retcode != -2) {
        showFailedAlert(kit::localized("purchase_get_order_err"));
        return failLater("get order err.");
    }
    auto& product = *m_settings.productInfo;
    // Must come before both branches: purchaseJump hands this same object to the delegate, and
    // requestProductData reads the product id from it.
    product.setAttributeWithDictionary(value); // The product to buy first.
    if (reply.jumpUrl) {
        // Set after the reply has been applied, so the delegate sees the jump flag whatever flag
        // the reply carried.
        product.flag = kJumpFlag;
        return purchaseJump();
    }
    requestProductData(product.productid);
}

void PurchaseingViewController::buyGiftFailed(const std::string& err)
{
    showFailedAlert(err);
    failLater("get order err.");
}

// Store purchase

void PurchaseingViewController::requestProductData(const std::string& productIdentifier)
{
    showWaitingView(kit::localized("buy_stamp_pre_doing"));
    // An earlier request loses its delegate first, so a late answer from it cannot start a second
    // pre-order.
    if (m_productsRequest)
        m_productsRequest->setDelegate({});
    m_productsRequest = kit::services::ProductsRequest::create({ productIdentifier });
    m_productsRequest->setDelegate(
        std::static_pointer_cast<kit::services::ProductsRequestDelegate>(sharedSelf<PurchaseingViewController>()));
    m_productsRequest->start();
}

void PurchaseingViewController::productsRequestDidReceiveResponse(kit::services::ProductsRequest&,
    const kit::services::ProductsResponse& response)
{
    if (response.products.empty())
        return productsNotFound();
    // One identifier was asked for, so the first product is the one wanted. m_product has to be
    // set before the pre-order goes out, because getValideCodeReturn dereferences it to pay.
    m_product = response.products.front();
    PurchaseDefaults::setEntry(PurchaseDefaults::kProduct, m_product->productIdentifier, m_product->localizedTitle);
    getValideCodeWith(m_product->productIdentifier);
}

// A store that cannot be reached ends the purchase as one that sells nothing would.
void PurchaseingViewController::requestDidFailWithError(kit::services::ProductsRequest&, const kit::Error&)
{
    productsNotFound();
}

void PurchaseingViewController::productsNotFound()
{
    closeWaitingAlertView();
    showFailedAlert(kit::localized("buy_get_product_info_err"));
    failLater("Request products failed.");
}

void PurchaseingViewController::getValideCodeWith(const std::string& productIdentifier)
{
    showWaitingView(kit::localized("buy_get_product_info"));
    PurchaseDefaults::setEntry(PurchaseDefaults::kValide, productIdentifier, "");
    send(PurchaseRequests::getValideCode(PurchaseRequester::current(), productIdentifier, *m_settings.productInfo));
}

void PurchaseingViewController::getValideCodeReturn(const kit::Value& value)
{
    auto reply = PreOrderReply::from(value);
    // No payment is added unless the service has accepted the pre-order with retcode 1, so a
    // refusal here costs the member nothing.
    if (reply.retcode != 1) {
        showFailedAlert(kit::localized("buy_stamp_pre_err"));
        return failLater("Failed to connect to the network.");
    }
    showWaitingView(kit::localized("buy_stamp_doing"));
    const auto& product = *m_settings.productInfo;
    // Stored before the payment is added, so the code is already in place when the store starts to
    // report on the transaction.
    PurchaseDefaults::setEntry(PurchaseDefaults::kValide, product.productid, reply.tmpvalide);
    if (!product.statisticsid.empty())
        PurchaseDefaults::setEntry(PurchaseDefaults::kStatisticsid, product.productid, product.statisticsid);
    auto transaction = kit::services::PaymentQueue::defaultQueue().addPayment({ m_product->productIdentifier, 1 });
    // From here on processTranctionEvent accepts reports, and only those that carry this
    // identifier.
    m_transactionIdentifier = transaction->transactionIdentifier();
}

void PurchaseingViewController::getValideCodeFailed(const std::string& err)
{
    showFailedAlert(err);
    failLater(err);
}

void PurchaseingViewController::processTranctionEvent(const kit::Notification& note)
{
    // Only the transaction this engine paid for: another one of the same product (re-reported from
    // an earlier run, or bought on another screen) is none of its business.
    if (m_transactionIdentifier.empty()
        || getWholeStringValueForKey(note.userInfo, "productId", "") != m_settings.productInfo->productid
        || getWholeStringValueForKey(note.userInfo, "transactionId", "") != m_transactionIdentifier)
        return;
    closeWaitingAlertView();
    // A note without a retcode counts as 0, which keeps the engine waiting instead of ending it.
    int retcode = getIntValueForKey(note.userInfo, "retcode", 0);
    switch (retcode) {
    case 0:
        return showWaitingAlertView(kit::localized("buy_stamp_doing_next"), kTipOK, 0);
    case 2:
        // The dimming goes but the view stays, since the purchase is not over until 3 arrives.
        return view()->setBackgroundColor(kit::ui::Color::clear());
    case 3:
        // A gift type shows its tip first and ends later through purchaseSended; other products
        // end at once. Codes not listed here fail with the number as the reason, so 4 reports "4".
        return isGiftType(m_settings.productInfo->type) ? showAlertAndDealSuccessed() : purchaseSuccessed();
    default:
        return purchaseFailed(std::to_string(retcode));
    }
}

// Endings

bool PurchaseingViewController::endPurchase()
{
    // Two endings can compete. If a delayed failure is pending when the screen disappears,
    // purchaseFailed reports "cancel." at once and stops the timer; a later ending gets false and
    // returns without reporting. Every new ending has to ask here before it calls the delegate.
    if (m_reported)
        return false;
    m_reported = true;
    m_timerManager1->stopTimer();
    m_transactionObserver.reset();
    if (isViewLoaded())
        view()->removeFromSuperview();
    return true;
}

void PurchaseingViewController::purchaseSuccessed()
{
    auto keepAlive = sharedSelf<PurchaseingViewController>(); // The delegate lets go of the engine.
    auto product = m_settings.productInfo;
    if (!endPurchase())
        return;
    // The delegate is held weakly, so a screen that has gone is simply not told. The notification
    // below is posted either way, which lets other screens, such as the buy centre, refresh.
    if (auto delegate = m_settings.delegate.lock())
        delegate->purchaseSuccessed(*this, product);
    kit::NotificationCenter::defaultCenter().post(kInAppPurchaseManagerTransactionSucceededNotification,
        kit::Boxed<std::shared_ptr<ProductInfo>>::create(product));
}

void PurchaseingViewController::purchaseFailed(const std::string& reason)
{
    auto keepAlive = sharedSelf<PurchaseingViewController>();
    // Screens can call this at any moment, also after another ending. The check comes first so
    // that a late call changes nothing.
    if (!endPurchase())
        return;
    closeWaitingAlertView();
    if (auto delegate = m_settings.delegate.lock())
        delegate->purchaseFailed(*this, m_settings.productInfo, reason);
}

void PurchaseingViewController::purchaseJump()
{
    auto keepAlive = sharedSelf<PurchaseingViewController>();
    if (!endPurchase())
        return;
    if (auto delegate = m_settings.delegate.lock())
        delegate->purchaseJump(*this, m_settings.productInfo);
}

void PurchaseingViewController::showAlertAndDealSuccessed()
{
    const auto& product = *m_settings.productInfo;
    // A gift bought without a receiver stays with the member: there is nobody to message.
    if (product.type == "giftsingle" && m_settings.toUid != 0)
        sendChatMessage();
    uint32_t me = ShareData::sharedInstance().currentUid();
    // The tip depends on the receiver: 0 gives "gift_buy_succ"; with a current uid of 42, receiver
    // 42 gives "gift_send_succ_me" and receiver 7 gives "gift_send_succ".
    const char* key = m_settings.toUid == 0 ? "gift_buy_succ" : m_settings.toUid == me ? "gift_send_succ_me" : "gift_send_succ";
    showSucessAlert(kit::localized(key));
    // The last argument makes the timer fire once. The report goes out through purchaseSended, so
    // a gift does not post the transaction succeeded notification.
    m_timerManager1->startTimerWithTimeInterval(kEndingDelay, sharedSelf<PurchaseingViewController>(),
        &PurchaseingViewController::purchaseSended, false);
}

void PurchaseingViewController::purchaseSended()
{
    auto keepAlive = sharedSelf<PurchaseingViewController>();
    if (!endPurchase())
        return;
    if (auto delegate = m_settings.delegate.lock())
        delegate->purchaseSended(*this, m_settings.productInfo);
}

void PurchaseingViewController::sendChatMessage()
{
    const auto& product = *m_settings.productInfo;
    double now = kit::Date::now().timeIntervalSince1970();
    auto message = std::make_shared<ChatMessage>(); // With a time-based id.
    message->content = product.name;
    message->linkURL = product.picurl_l;
    message->attachmentData = product.zmpid;
    message->isAck = true;
    message->friendUid = m_settings.toUid;
    message->msgStatus = ChatMessage::kStatusSending;
    message->msgType = ChatMessage::kGiftType;
    message->createdAt = int64_t(now);
    message->isRead = true;
    // Posted before the hub is asked, so listeners already have the message while it is being
    // sent.
    postPurchasedGiftSent(kGiftSent, message);
    auto hub = ChatHub::sharedInstance();
    // A missing hub and a hub that refuses the message are treated alike: the status turns to
    // failed and a second post carries retcode 1. The purchase itself still counts as successful.
    if (hub && hub->sendChatMsg(message))
        return;
    message->msgStatus = ChatMessage::kStatusFailed;
    postPurchasedGiftSent(kGiftRefused, message);
}

void PurchaseingViewController::failLater(const std::string& reason)
{
    // Leaves the error tip up for kEndingDelay before the screen is told. The engine has not
    // reported during that wait, so another ending can still come first.
    m_timerManager1->startTimerWithTimeInterval(kEndingDelay, sharedSelf<PurchaseingViewController>(),
        &PurchaseingViewController::purchaseFailedLater, kit::Value(reason), false);
}

void PurchaseingViewController::purchaseFailedLater(const kit::Value& reason)
{
    // The reason travels through the timer as a kit::Value and is turned back into text here; a
    // value that is not a string becomes an empty reason.
    purchaseFailed(kit::stringValue(reason).value_or(""));
}

} // namespace zelmora
