/*
 * Builds the purchase requests and reads their replies, without sending anything itself. A caller
 * takes a PurchaseRequester snapshot, passes it to a builder, and turns the resulting
 * PurchaseRequest into an unstarted action for its delegate. The catalog number set by the builder
 * goes along with the action, and the matching reply struct's from() then reads the answer,
 * putting defaults in place of missing fields.
 */
#include "Purchase/PurchaseRequests.h"

#include "Common/ShareData.h"
#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Connect/THttpAsyncAction.h"
#include "Connect/ZelmoraEncrypt.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/ClientId.h"
#include "Modal/DeviceInfo.h"
#include "Modal/ProductInfo.h"

#include "kit/foundation/Digest.h"

namespace zelmora {

namespace {

// A day out of the service's "2027-01-31 23:59:59": the part before the first blank of a text long
// enough to hold a date and a time.
std::optional<std::string> expiryDateOf(const std::string& expiryTime)
{
    if (expiryTime.size() < 9)
        return std::nullopt;
    // Without a blank, find returns npos and the whole text is kept: "2027-01-31" comes back
    // unchanged.
    return expiryTime.substr(0, expiryTime.find(' '));
}

} // namespace

PurchaseRequester PurchaseRequester::current()
{
    const auto& share = ShareData::sharedInstance();
    const auto& device = *share.deviceInfo();
    // The values are matched to the fields by position, so this order must follow the struct's
    // declaration. Several neighbours are plain strings or numbers, and swapping two of them would
    // still compile.
    return { share.currentUid(), device.token, device.channelID, device.clientID, device.appVer, device.appLang,
        ZelmoraEncrypt::currentMachine(), share.deviceID() };
}

std::shared_ptr<THttpAsyncAction> PurchaseRequest::action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const
{
    // Dictionary mode wins: once dicParameters is set, the parameters text is ignored.
    if (!dicParameters.is_null())
        return THttpAsyncAction::createWithDicParameters(url, httpMethod, dicParameters, catalog, std::move(delegate));
    return THttpAsyncAction::create(url, httpMethod, parameters, catalog, std::move(delegate));
}

PreOrderReply PreOrderReply::from(const kit::Value& reply)
{
    return { getIntValueForKey(reply, "retcode", 0), getWholeStringValueForKey(reply, "tmpvalide", "") };
}

GiftOrderReply GiftOrderReply::from(const kit::Value& reply)
{
    // Only a jumpurl of exactly 1 counts as true; a missing one reads as 0. The retcode default is
    // -1, not the 0 used by the other replies.
    return { getIntValueForKey(reply, "retcode", -1), getIntValueForKey(reply, "jumpurl", 0) == 1 };
}

GroupListReply GroupListReply::from(const kit::Value& reply)
{
    GroupListReply read;
    read.ok = getIntValueForKey(reply, "retcode", 0) == 1;
    // Groups are copied only on success, so a refused reply leaves the empty array and not a
    // partial list.
    if (read.ok)
        read.groups = getArrayValueForKey(reply, "info", kit::Value::array());
    return read;
}

ReceiptCheckReply ReceiptCheckReply::from(const kit::Value& reply)
{
    return { getIntValueForKey(reply, "retcode", 0), getStringValueForKey(reply, "retu_title", ""),
        getStringValueForKey(reply, "retu_msg", ""), getIntValueForKey(reply, "serviceid", 0) };
}

StampNumReply StampNumReply::from(const kit::Value& reply)
{
    return { getIntValueForKey(reply, "retcode", 0) == 1, getIntValueForKey(reply, "num", 0) };
}

ServicesReply ServicesReply::from(const kit::Value& reply)
{
    ServicesReply read;
    int retcode = getIntValueForKey(reply, "retcode", 0);
    // Three codes count as an answer: 1, 2 and -2. With any other, or none, ok stays false and
    // services stays empty, so check ok before taking an empty list to mean no services.
    read.ok = retcode == 1 || retcode == 2 || retcode == -2;
    if (!read.ok)
        return read;
    auto list = getDictionaryValueForKey(reply, "list", kit::Value::object());
    for (const auto& entry : getArrayValueForKey(list, "service", kit::Value::array())) {
        if (entry.is_object()) {
            // An entry without service_id is kept with id 0, and one with a missing or short
            // expiry_time is kept without a day.
            read.services.push_back({ getIntValueForKey(entry, "service_id", 0),
                expiryDateOf(getWholeStringValueForKey(entry, "expiry_time", "")) });
        }
    }
    return read;
}

PurchaseRequest PurchaseRequests::getValideCode(const PurchaseRequester& requester,
    const std::string& productIdentifier, const ProductInfo& product)
{
    PurchaseRequest request;
    request.url = ServiceHosts::apiUrl(kBuyPath);
    // The arguments fill the placeholders from left to right, so a new parameter needs its
    // argument at the same position; %d takes the numbers and %@ the texts.
    request.parameters = formatParameters(
        "uid=%d&option=1&productid=%@&channelid=%d&clientid=%d&deviceinfo=%@&statisticsid=%@&source_order=%@&token=%@",
        requester.uid, productIdentifier, requester.channelID, kClientId, requester.deviceModel, product.statisticsid,
        product.orderid, requester.token);
    request.catalog = CATALOG_PRE_ORDER;
    return request;
}

PurchaseRequest PurchaseRequests::buyGift(const PurchaseRequester& requester, const ProductInfo& product,
    uint32_t toUid)
{
    PurchaseRequest request;
    request.url = ServiceHosts::apiUrl("/app.php");
    std::string parameters = formatParameters(
        "action=giftsystemnew&fun=buygift&uid=%d&token=%@&channelid=%d&clientid=%d&cid=%@&pid=%@&ver=%@", requester.uid,
        requester.token, requester.channelID, kClientId, product.zmcid, product.zmpid, requester.appVer);
    // A toUid of 0 means no recipient, and then neither the message nor toid is sent. The addition
    // is formatted separately and starts with "&", so it can simply be appended.
    if (toUid != 0)
        parameters += formatParameters("&send_message=%@&toid=%d", product.sendmes, toUid);
    request.parameters = std::move(parameters);
    request.catalog = CATALOG_GIFT_ORDER;
    return request;
}

// The uid is a parameter of its own and is sent in place of requester.uid. The catalog is also the
// caller's choice, which lets one delegate tell several running checks apart.
PurchaseRequest PurchaseRequests::startCheckBuy(const PurchaseRequester& requester, uint32_t uid,
    const std::string& receipt, const std::string& productIdentifier, const std::string& tmpvalide,
    const std::string& statisticsid, uint32_t catalog)
{
    PurchaseRequest request;
    request.url = ServiceHosts::apiUrl(kBuyPath);
    request.httpMethod = "POST";
    // The receipt is wrapped as JSON first and escaped as a parameter value afterwards, so the
    // quotes and backslashes added by receiptJson are covered too.
    request.parameters = formatParameters(
        "uid=%d&token=%@&buyid=%@&productid=%@&tmpvalide=%@&lang=%@&clientid=%d&deviceinfo=%@&statisticsid=%@", uid,
        requester.token, receiptJson(receipt), productIdentifier, tmpvalide, requester.appLang, kClientId,
        requester.deviceModel, statisticsid);
    request.catalog = catalog;
    return request;
}

PurchaseRequest PurchaseRequests::getStampNum(const PurchaseRequester& requester)
{
    PurchaseRequest request;
    request.url = ServiceHosts::apiUrl("/mobile/stampnum.php");
    request.parameters = formatParameters("uid=%d&token=%@", requester.uid, requester.token);
    // Catalog numbers are unique only within one group of requests: this one is 0, as is
    // CATALOG_PRE_ORDER. A delegate that handled both could not tell them apart by number.
    request.catalog = CATALOG_STAMP_NUM;
    return request;
}

PurchaseRequest PurchaseRequests::getRecommendProductList(const PurchaseRequester& requester)
{
    PurchaseRequest request;
    request.url = ServiceHosts::apiUrl("/app.php");
    request.httpMethod = "POST";
    // Filling dicParameters is what switches action() to dictionary mode. The numeric ids are
    // turned into text so that all the values are strings.
    request.dicParameters = { { "action", "interceptPro" }, { "func", "recommendProductList" },
        { "uid", std::to_string(requester.uid) }, { "token", requester.token }, { "lang", requester.appLang },
        { "clientid", std::to_string(requester.clientID) }, { "channelid", std::to_string(requester.channelID) },
        { "ver", requester.appVer } };
    request.catalog = CATALOG_GROUP_LIST;
    return request;
}

PurchaseRequest PurchaseRequests::getHasService(const PurchaseRequester& requester)
{
    PurchaseRequest request;
    request.url = ServiceHosts::apiUrl("/app.php");
    request.httpMethod = "POST";
    request.dicParameters = { { "action", "service" }, { "fun", "has_service" }, { "flag", "1" },
        { "uid", std::to_string(requester.uid) }, { "token", requester.token }, { "lang", requester.appLang } };
    request.catalog = CATALOG_SERVICES;
    return request;
}

std::string PurchaseRequests::receiptJson(const std::string& receiptBytes)
{
    std::string escaped;
    for (char c : kit::digest::base64Encode(receiptBytes)) {
        // The Base64 alphabet has no quotes or backslashes, so the slash is the only character
        // treated here. Three bytes of 0xFF encode to "////" and come out as "\/\/\/\/", which a
        // JSON parser reads back as "////".
        if (c == '/')
            escaped += '\\';
        escaped += c;
    }
    return "{\"receipt-data\":\"" + escaped + "\"}";
}

} // namespace zelmora
