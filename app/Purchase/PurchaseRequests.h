#pragma once

// The requests of purchases, all on the API host:
//
//   engine   0  GET  /mobile/iphonebuy.php  pre-order: uid, option=1, productid, channelid, clientid,
//                                           deviceinfo, statisticsid, source_order, token
//            2  GET  /app.php               gift order: action=giftsystemnew, fun=buygift, uid, token,
//                                           channelid, clientid, cid, pid, ver [, send_message, toid]
//   observer n  POST /mobile/iphonebuy.php  receipt check: uid, token, buyid (the receipt as JSON),
//                                           productid, tmpvalide, lang, clientid, deviceinfo, statisticsid
//   screens  0  GET  /mobile/stampnum.php   the stamps left: uid, token
//            1  POST /app.php               the buy centre's groups (action=interceptPro)
//            2  POST /app.php               the member's services and their expiry (action=service)
//
// Every text value is escaped as one parameter value: a receipt's Base64 "+" arrives as "+", and a
// gift message typed with "&toid=" changes no other parameter. Replies are read once into the
// structs below.

#include "kit/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelmora {

class ProductInfo;
class THttpAsyncAction;
class THttpAsyncActionDelegate;

// Who buys, read once from the shared state.
struct PurchaseRequester {
    uint32_t uid = 0;
    std::string token;
    uint32_t channelID = 1;
    uint32_t clientID = 11;
    std::string appVer;
    std::string appLang;
    std::string deviceModel;
    std::string deviceId;

    static PurchaseRequester current();
};

struct PurchaseRequest {
    std::string url;
    std::string httpMethod = "GET";
    std::optional<std::string> parameters;
    kit::Value dicParameters; // Dictionary mode when not null.
    uint32_t catalog = 0;

    // The unstarted request action, in string or dictionary mode.
    std::shared_ptr<THttpAsyncAction> action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const;
};

struct PreOrderReply {
    int retcode = 0;
    std::string tmpvalide;

    static PreOrderReply from(const kit::Value& reply);
};

// The gift order: 1 paid from the stamps held, -2 to be bought first (the reply then names the
// product, and `jumpurl` 1 sends the member to the payment page); a missing retcode counts as -1.
struct GiftOrderReply {
    int retcode = -1;
    bool jumpUrl = false;

    static GiftOrderReply from(const kit::Value& reply);
};

struct ReceiptCheckReply {
    int retcode = 0;
    std::string retuTitle;
    std::string retuMsg;
    int serviceid = 0;

    static ReceiptCheckReply from(const kit::Value& reply);
};

// The buy centre's groups, as the list of the reply's "info" (kept as they came, for the cache).
struct GroupListReply {
    bool ok = false;
    kit::Value groups = kit::Value::array();

    static GroupListReply from(const kit::Value& reply);
};

struct StampNumReply {
    bool ok = false;
    int num = 0;

    static StampNumReply from(const kit::Value& reply);
};

// A member's service and the day it ends ("2027-01-31"), or no day.
struct ServiceExpiry {
    int serviceId = 0;
    std::optional<std::string> expiryDate;

    bool operator==(const ServiceExpiry&) const = default;
};

struct ServicesReply {
    bool ok = false;
    std::vector<ServiceExpiry> services;

    static ServicesReply from(const kit::Value& reply);
};

class PurchaseRequests {
public:
    static constexpr uint32_t CATALOG_PRE_ORDER = 0;
    static constexpr uint32_t CATALOG_CHARGE_ORDER = 1;
    static constexpr uint32_t CATALOG_GIFT_ORDER = 2;
    static constexpr uint32_t CATALOG_STAMP_NUM = 0;
    static constexpr uint32_t CATALOG_GROUP_LIST = 1;
    static constexpr uint32_t CATALOG_SERVICES = 2;
    static constexpr const char* kBuyPath = "/mobile/iphonebuy.php";

    static PurchaseRequest getValideCode(const PurchaseRequester& requester, const std::string& productIdentifier,
        const ProductInfo& product);
    static PurchaseRequest buyGift(const PurchaseRequester& requester, const ProductInfo& product, uint32_t toUid);
    static PurchaseRequest startCheckBuy(const PurchaseRequester& requester, uint32_t uid, const std::string& receipt,
        const std::string& productIdentifier, const std::string& tmpvalide, const std::string& statisticsid,
        uint32_t catalog);
    static PurchaseRequest getStampNum(const PurchaseRequester& requester);
    static PurchaseRequest getRecommendProductList(const PurchaseRequester& requester);
    static PurchaseRequest getHasService(const PurchaseRequester& requester);

    // The receipt's bytes as the service reads them: Base64 in a JSON object, every "/" written "\/".
    static std::string receiptJson(const std::string& receiptBytes);
};

} // namespace zelmora
