#pragma once

// The base of every gift screen: the gift in hand, the member it is for (`sendUid`, 0 = nobody:
// the gift is then only bought) and how it is handled (`giftShowViewType`: 0 give an owned gift,
// 1 buy it, 2 only show it). It gives an owned gift away with one request, hands a gift to the
// purchase engine as a gift order, and writes the gift chat message: announced with
// ZelmoraGiftSendSucceeded "retcode" 0 before the chat hub gets it, and again, the same message now
// failed, with "retcode" 1 when the hub refuses it.

#include "Parent/ATViewController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelmora {

class ChatMessage;
class Gift;
struct GiftRequest;
class GiftType;

class GiftBaseViewController : public ATViewController {
public:
    static constexpr int kShowSend = 0;
    static constexpr int kShowBuy = 1;
    static constexpr int kShowOnly = 2;

    GiftBaseViewController();
    ~GiftBaseViewController() override;

    const std::shared_ptr<Gift>& gift() const { return m_gift; }
    void setGift(std::shared_ptr<Gift> gift) { m_gift = std::move(gift); }
    int giftShowViewType() const { return m_giftShowViewType; }
    void setGiftShowViewType(int type) { m_giftShowViewType = type; }
    uint32_t sendUid() const { return m_sendUid; }
    void setSendUid(uint32_t uid) { m_sendUid = uid; }

    // Gives the gift in hand (an owned one) to `sendUid`; the reply comes to sendGiftReturn().
    void sendGift();
    virtual void sendGiftReturn(const kit::Value& reply);
    void sendGiftFailed(const std::string& error);
    // Buys the gift in hand as a gift order, for `sendUid` when there is one.
    void buyGift();
    void sendChatMessage(const std::shared_ptr<Gift>& gift);
    // The gift chat message of `gift` for `toUid`, made at `now` (seconds since 1970).
    static std::shared_ptr<ChatMessage> giftChatMessage(const Gift& gift, uint32_t toUid, double now);
    static void createGiftTypeGifts(GiftType& giftType, const kit::Value& giftsAry, const std::string& bid);

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

protected:
    // The screen's own list: asked for with the waiting view up; the reply goes to listReturn(), a
    // failure to listFailed().
    void askForList(const GiftRequest& request);
    virtual void listReturn(const kit::Value&) { }
    virtual void listFailed(const std::string&) { }
    // Where buyGift() hands the order; the pack page buys through the engine only.
    virtual void purchaseGiftProduct(std::shared_ptr<ProductInfo> product);
    // Text of a refused send.
    static std::string sendErrorText(int retcode);

private:
    std::shared_ptr<Gift> m_gift;
    int m_giftShowViewType = kShowSend;
    uint32_t m_sendUid = 0;
};

} // namespace zelmora
