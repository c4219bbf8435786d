/*
 * Builds the query strings of the gift screens' requests and turns the service's replies into gift
 * groups. A caller takes a GiftRequester, passes it to one of the GiftRequests builders and gets
 * back plain data; GiftRequest::action() then joins that data to a delegate in a THttpAsyncAction.
 * The catalog number travels with the request. GiftTypeReading is the way back: it walks a reply
 * and makes new GiftType objects holding new Gift objects. The two halves meet in bid and pid,
 * which sendGift reads from a gift.
 */
#include "Gift/GiftRequests.h"

#include "Common/ShareData.h"
#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Connect/THttpAsyncAction.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/ClientId.h"
#include "Modal/DeviceInfo.h"
#include "Modal/Gift.h"
#include "Modal/GiftType.h"

#include "kit/foundation/Value.h"

namespace zelmora {

namespace {

GiftRequest appRequest(std::string parameters, uint32_t catalog)
{
    return { ServiceHosts::apiUrl("/app.php"), std::move(parameters), catalog };
}

kit::Value listOf(const kit::Value& dictionary, const char* key)
{
    // The fallback is an empty array, so a reply without the key gives the range loops below
    // nothing to walk and the caller an empty list of groups.
    return getArrayValueForKey(dictionary, key, kit::Value::array());
}

} // namespace

GiftRequester GiftRequester::current()
{
    const auto& share = ShareData::sharedInstance();
    const auto& device = *share.deviceInfo();
    // The values are matched to the fields of GiftRequester by position. channelID and clientID
    // have the same type, so swapping them here or in the struct would still compile and send the
    // wrong numbers. deviceInfo() has to be set before this is called.
    return { share.currentUid(), device.token, device.channelID, device.clientID, device.appLang };
}

std::shared_ptr<THttpAsyncAction> GiftRequest::action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const
{
    // The method is const and the delegate is weak: one request can make several actions, and an
    // action made here does not by this argument keep its screen alive.
    return THttpAsyncAction::create(url, "GET", parameters, catalog, std::move(delegate));
}

GiftRequest GiftRequests::sendGift(const GiftRequester& requester, const Gift& gift, uint32_t toUid)
{
    // Arguments fill the placeholders strictly in order, %d for numbers and %@ for texts, so a
    // parameter added to the text needs its argument at the same place. With uid 7 and toUid 9 the
    // text has uid=7 near its start and ends in toid=9. clientid is the constant kClientId here,
    // whereas ownGifts sends the requester's own clientID.
    return appRequest(
        formatParameters("action=giftsystemnew&fun=singlesendgift&uid=%d&token=%@&channelid=%d&clientid=%d"
                         "&bid=%@&pid=%@&send_message=%@&toid=%d",
            requester.uid, requester.token, requester.channelID, kClientId, gift.bid, gift.pid, gift.sendmes, toUid),
        CATALOG_SEND_GIFT);
}

GiftRequest GiftRequests::storeGifts(const GiftRequester& requester)
{
    return appRequest(
        formatParameters("action=giftsystemnew&fun=listtypeandhot&uid=%d&token=%@&channelid=%d&clientid=%d"
                         "&lang=%@&findall=1",
            requester.uid, requester.token, requester.channelID, kClientId, requester.appLang),
        CATALOG_LIST);
}

GiftRequest GiftRequests::packInfo(const GiftRequester& requester, const std::string& pid)
{
    return appRequest(
        formatParameters("action=giftsystemnew&fun=getpackageinfo&uid=%d&token=%@&channelid=%d&clientid=%d"
                         "&lang=%@&pid=%@",
            requester.uid, requester.token, requester.channelID, kClientId, requester.appLang, pid),
        CATALOG_LIST);
}

GiftRequest GiftRequests::usableGifts(const GiftRequester& requester)
{
    // Shares CATALOG_LIST with the store, the pack and ownGifts, so a screen that has more than
    // one of these under way cannot tell their replies apart by catalog alone.
    return appRequest(formatParameters("action=giftsystemnew&fun=listowngift&uid=%d&token=%@&channelid=%d&clientid=%d"
                                       "&lang=%@&canuse=1",
                          requester.uid, requester.token, requester.channelID, kClientId, requester.appLang),
        CATALOG_LIST);
}

GiftRequest GiftRequests::ownGifts(const GiftRequester& requester)
{
    return appRequest(formatParameters("action=giftsystemnew&fun=listowngift&uid=%d&clientid=%d&token=%@&channelid=%d"
                                       "&lang=%@",
                          requester.uid, requester.clientID, requester.token, requester.channelID, requester.appLang),
        CATALOG_LIST);
}

GiftRequest GiftRequests::receivedGifts(const GiftRequester& requester, int page)
{
    // The page size is fixed, so a caller chooses only the page: page 3 gives page=3&pagenum=10.
    // sentGifts uses the same catalog and differs only in fun.
    return appRequest(formatParameters("action=giftsystem&fun=listreceivegift&uid=%d&token=%@&page=%d&pagenum=%d",
                          requester.uid, requester.token, page, kRecordsPerPage),
        CATALOG_RECORDS);
}

GiftRequest GiftRequests::sentGifts(const GiftRequester& requester, int page)
{
    return appRequest(formatParameters("action=giftsystem&fun=listsendgift&uid=%d&token=%@&page=%d&pagenum=%d",
                          requester.uid, requester.token, page, kRecordsPerPage),
        CATALOG_RECORDS);
}

GiftRequest GiftRequests::mailPermission(const GiftRequester& requester, uint32_t toUid, unsigned src)
{
    // Built without appRequest because that helper is tied to /app.php.
    return { ServiceHosts::apiUrl("/msg/send.php"),
        formatParameters("from=%d&to=%d&token=%@&clientid=%d&lang=%@&src=%d&lang=%@", requester.uid, toUid,
            requester.token, kClientId, requester.appLang, src, requester.appLang),
        CATALOG_MAIL_PERMISSION };
}

std::vector<std::shared_ptr<Gift>> GiftTypeReading::gifts(const kit::Value& list, const std::string& bid)
{
    std::vector<std::shared_ptr<Gift>> gifts;
    if (!list.is_array())
        return gifts;
    for (const auto& entry : list) {
        // Skipped entries leave no gap: a list of dictionary, text, dictionary gives two gifts, so
        // positions in the result need not match positions in the reply.
        if (!entry.is_object())
            continue;
        auto gift = std::make_shared<Gift>();
        // The bid belongs to the surrounding group, not to the entry. It is set before the entry
        // is read, so a bid written by setAttributeWithDictionary would win over it.
        gift->bid = bid;
        gift->setAttributeWithDictionary(entry);
        gifts.push_back(std::move(gift));
    }
    return gifts;
}

std::vector<std::shared_ptr<GiftType>> GiftTypeReading::hotGroups(const kit::Value& reply)
{
    std::vector<std::shared_ptr<GiftType>> groups;
    for (const auto& entry : listOf(reply, "specialpro")) {
        auto group = std::make_shared<GiftType>();
        group->name = getStringValueForKey(entry, "name", "");
        group->picurl = getWholeStringValueForKey(entry, "url", "");
        group->giftsArray = gifts(listOf(entry, "pro"), "");
        groups.push_back(std::move(group));
    }
    return groups;
}

std::vector<std::shared_ptr<GiftType>> GiftTypeReading::categories(const kit::Value& reply)
{
    std::vector<std::shared_ptr<GiftType>> groups;
    for (const auto& entry : listOf(reply, "normalpro")) {
        auto group = std::make_shared<GiftType>();
        group->colorTag = getIntValueForKey(entry, "color", 0);
        group->name = getStringValueForKey(entry, "name", "");
        group->picurl = getWholeStringValueForKey(entry, "picurl", "");
        group->tid = getWholeStringValueForKey(entry, "tid", "");
        // A category without a type counts as type 1, not 0 as with the colour.
        group->type = getIntValueForKey(entry, "type", 1);
        group->giftsArray = gifts(listOf(entry, "pro"), "");
        groups.push_back(std::move(group));
    }
    return groups;
}

std::vector<std::shared_ptr<GiftType>> GiftTypeReading::ownedGroups(const kit::Value& reply, int isSendDefault)
{
    std::vector<std::shared_ptr<GiftType>> groups;
    for (const auto& entry : listOf(reply, "data")) {
        auto group = std::make_shared<GiftType>();
        group->name = getStringValueForKey(entry, "name", "");
        group->protype = getIntValueForKey(entry, "protype", GiftType::kSingle);
        group->isSend = getIntValueForKey(entry, "is_send", isSendDefault);
        // One entry of the reply is one owned item, and its bid is handed down to each gift in
        // pro_child. sendGift later needs that bid beside the gift's pid.
        group->giftsArray = gifts(listOf(entry, "pro_child"), getWholeStringValueForKey(entry, "bid", ""));
        groups.push_back(std::move(group));
    }
    return groups;
}

} // namespace zelmora
