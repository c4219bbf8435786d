/*
 * Turns the answers to two request catalogs, the gift send and a screen's own list, into calls of
 * hooks that derived screens override. Giving a gift and asking for a list both put up the waiting
 * view and queue an action; the answer comes back through tHttpAsyncActionSucess() or
 * tHttpAsyncActionFailed(), which close that view before the hook runs. Buying builds a product
 * from the gift in hand and passes it to beginPurchase(). These paths share the gift in hand and
 * m_sendUid, so both are set before sending or buying.
 */
#include "Gift/GiftBaseViewController.h"

#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/THttpAsyncAction.h"
#include "Gift/GiftRequests.h"
#include "Handoff/ChatHub.h"
#include "Handoff/NamedEvents.h"
#include "Modal/ChatMessage.h"
#include "Modal/Gift.h"
#include "Modal/GiftType.h"
#include "Modal/ProductInfo.h"

#include "kit/foundation/Boxed.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Value.h"

namespace zelmora {

namespace {

constexpr int kGiftOrderFlag = 2;
constexpr int kHandedToHub = 0;
constexpr int kHubRefused = 1;

// The box holds the shared pointer, not a copy of the message, so an observer that keeps it sees
// later status changes.
void postGiftSent(int retcode, const std::shared_ptr<ChatMessage>& message)
{
    kit::NotificationCenter::defaultCenter().post(ZelmoraGiftSendSucceeded,
        kit::Boxed<std::shared_ptr<ChatMessage>>::create(message), { { "retcode", retcode } });
}

} // namespace

GiftBaseViewController::GiftBaseViewController() = default;

GiftBaseViewController::~GiftBaseViewController()
{
    actionQueue()->stopAllActions();
}

void GiftBaseViewController::sendGift()
{
    // Returning before the waiting view goes up matters: without a request, no answer would come
    // to close it.
    if (!m_gift)
        return;
    showWaitingView(std::nullopt);
    auto request = GiftRequests::sendGift(GiftRequester::current(), *m_gift, m_sendUid);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void GiftBaseViewController::askForList(const GiftRequest& request)
{
    showWaitingView(std::nullopt);
    (void)actionQueue()->addTAction(request.action(actionDelegate()));
}

void GiftBaseViewController::sendGiftReturn(const kit::Value&)
{
}

void GiftBaseViewController::sendGiftFailed(const std::string& error)
{
    showFailedAlert(error);
}

std::string GiftBaseViewController::sendErrorText(int retcode)
{
    // The code becomes part of the text key, so 5 looks up "gift_send_err_5" and a new code needs
    // a text of its own.
    return kit::localized(kit::format("gift_send_err_%d", retcode));
}

void GiftBaseViewController::buyGift()
{
    if (!m_gift)
        return;
    auto product = std::make_shared<ProductInfo>();
    product->flag = kGiftOrderFlag;
    product->setAttributeWithGift(*m_gift);
    purchaseGiftProduct(std::move(product));
}

void GiftBaseViewController::purchaseGiftProduct(std::shared_ptr<ProductInfo> product)
{
    beginPurchase(std::move(product), 0, m_sendUid);
}

std::shared_ptr<ChatMessage> GiftBaseViewController::giftChatMessage(const Gift& gift, uint32_t toUid, double now)
{
    auto message = std::make_shared<ChatMessage>();
    // The id and createdAt come from the same `now`; createdAt drops the fraction, so 1000.75 is
    // stored as 1000.
    message->msgId = ChatMessage::timeBasedMessageId(now);
    message->content = gift.name;
    message->linkURL = gift.gifurl;
    message->attachmentData = gift.pid;
    message->isAck = true;
    message->friendUid = toUid;
    message->msgStatus = ChatMessage::kStatusSending;
    message->msgType = ChatMessage::kGiftType;
    message->createdAt = int32_t(now);
    message->isRead = true;
    return message;
}

void GiftBaseViewController::sendChatMessage(const std::shared_ptr<Gift>& gift)
{
    if (!gift)
        return;
    auto message = giftChatMessage(*gift, m_sendUid, kit::Date::now().timeIntervalSince1970());
    postGiftSent(kHandedToHub, message);
    // No hub counts as a refusal. The status changes before the second post, so its observers
    // already read kStatusFailed.
    auto hub = ChatHub::sharedInstance();
    if (hub && hub->sendChatMsg(message))
        return;
    message->msgStatus = ChatMessage::kStatusFailed;
    postGiftSent(kHubRefused, message);
}

void GiftBaseViewController::createGiftTypeGifts(GiftType& giftType, const kit::Value& giftsAry, const std::string& bid)
{
    giftType.giftsArray = GiftTypeReading::gifts(giftsAry, bid);
}

void GiftBaseViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    ATViewController::tHttpAsyncActionSucess(catalog, value);
    closeWaitingAlertView();
    if (catalog == GiftRequests::CATALOG_SEND_GIFT)
        sendGiftReturn(value);
    else if (catalog == GiftRequests::CATALOG_LIST)
        listReturn(value);
}

void GiftBaseViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    // The parent's failure handler is not called on this path, so the finished action is taken off
    // the queue here.
    actionQueue()->removeFinishedAction(catalog);
    closeWaitingAlertView();
    if (catalog == GiftRequests::CATALOG_SEND_GIFT)
        sendGiftFailed(err);
    else if (catalog == GiftRequests::CATALOG_LIST)
        listFailed(err);
}

} // namespace zelmora
