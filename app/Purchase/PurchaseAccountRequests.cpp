/*
 * Builds the requests of the account pages and reads their replies into plain structs. A builder
 * either fills in address and parameters itself or takes a finished request from PurchaseRequests,
 * then sets the catalog number that identifies the reply. Those numbers are unique only within one
 * page, since both pages use 1 and 2, which is why getReadMailStamp takes its catalog from the
 * caller. The from functions read each key with a default, so a missing one gives zero or
 * something empty.
 */
#include "Purchase/PurchaseAccountRequests.h"

#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/ClientId.h"
#include "Purchase/PurchaseDrawing.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"

namespace zelmora {

namespace {

MyAccountService serviceOf(const kit::Value& entry)
{
    MyAccountService service;
    service.serviceId = getIntValueForKey(entry, "service_id", 0);
    // The type is derived from the id just read, not from the entry, so the id has to be set
    // first.
    service.type = MyAccountService::typeOfServiceId(service.serviceId);
    service.desc = getStringValueForKey(entry, "desc", "");
    service.serviceName = getStringValueForKey(entry, "service_name", "");
    service.expiryTime = getWholeStringValueForKey(entry, "expiry_time", "");
    service.balance = getWholeStringValueForKey(entry, "balance", "");
    return service;
}

} // namespace

AccountDataReply AccountDataReply::from(const kit::Value& reply)
{
    // The sections are read whatever the retcode is, so judging it is left to the caller.
    return { getIntValueForKey(reply, "retcode", 0),
        AccountSectionModel::listFromArray(getArrayValueForKey(reply, "msg_list", kit::Value::array())) };
}

std::string MyAccountService::typeOfServiceId(int serviceId)
{
    return PurchaseDrawing::typeOfService(serviceId);
}

std::string MyAccountService::expiryAndBalanceLine() const
{
    std::string line;
    // Text shorter than nine characters is not taken as a date. "2027-01-31 00:00:00" is cut at
    // its first space to "2027-01-31"; a text without a space is used whole, because substr
    // accepts npos as a length.
    if (expiryTime.size() >= 9)
        line = kit::format(kit::localized("account_service_left_format").c_str(),
            expiryTime.substr(0, expiryTime.find(' ')));
    if ((type == "preferential" || type == "golden") && !balance.empty()) {
        auto balanceText = kit::format(kit::localized("account_mobile_left_format").c_str(), balance);
        // Without a date the balance stands alone, with no spaces before it.
        line = line.empty() ? balanceText : kit::format("%@  %@", line, balanceText);
    }
    return line;
}

MyAccountReply MyAccountReply::from(const kit::Value& reply)
{
    MyAccountReply read;
    int retcode = getIntValueForKey(reply, "retcode", 0);
    read.ok = retcode == 1 || retcode == 2 || retcode == -2;
    // Any other retcode returns the defaults, so the counts are zero and the services empty
    // whenever ok is false.
    if (!read.ok)
        return read;
    // Falling back to empty objects lets the lookups below run on a reply without these parts.
    auto list = getDictionaryValueForKey(reply, "list", kit::Value::object());
    read.gift = getIntValueForKey(list, "gift", 0);
    auto stamp = getDictionaryValueForKey(list, "stamp", kit::Value::object());
    read.num = getIntValueForKey(stamp, "num", 0);
    read.kxnum = getIntValueForKey(stamp, "kxnum", 0);
    for (const auto& entry : getArrayValueForKey(list, "service", kit::Value::array())) {
        // Entries that are not objects are skipped, so services can be shorter than the array
        // received.
        if (entry.is_object())
            read.services.push_back(serviceOf(entry));
    }
    return read;
}

ReadMailStampReply ReadMailStampReply::from(const kit::Value& reply)
{
    return { getIntValueForKey(reply, "retcode", 0) };
}

StampCountsReply StampCountsReply::from(const kit::Value& reply)
{
    // The counts are read even when the retcode is not 1, so ok has to be looked at first.
    return { getIntValueForKey(reply, "retcode", 0) == 1, getIntValueForKey(reply, "num", 0),
        getIntValueForKey(reply, "kxnum", 0) };
}

PurchaseRequest PurchaseAccountRequests::getAccountData(const PurchaseRequester& requester)
{
    PurchaseRequest request;
    request.url = ServiceHosts::apiUrl("/app.php");
    // Arguments fill the placeholders by position, so a new parameter has to go into the same
    // place in both lists.
    request.parameters =
        formatParameters("action=serviceNew&func=has_service&uid=%d&token=%@&channelid=%d&clientid=%d&lang=%@&ver=%@",
            requester.uid, requester.token, requester.channelID, kClientId, requester.appLang, requester.appVer);
    request.catalog = CATALOG_ACCOUNT_DATA;
    return request;
}

PurchaseRequest PurchaseAccountRequests::getReadMailStamp(const PurchaseRequester& requester, uint32_t catalog)
{
    PurchaseRequest request;
    request.url = ServiceHosts::apiUrl("/mobile/iphone_pad.php");
    request.parameters = formatParameters("uid=%d&token=%@&deviceid=%@&clientid=%d", requester.uid, requester.token,
        requester.deviceId, kClientId);
    request.catalog = catalog;
    return request;
}

PurchaseRequest PurchaseAccountRequests::getAllService(const PurchaseRequester& requester)
{
    // Only the catalog differs from the shared request, so a change to getHasService also reaches
    // the my-account page.
    auto request = PurchaseRequests::getHasService(requester);
    request.catalog = CATALOG_MY_SERVICES;
    return request;
}

PurchaseRequest PurchaseAccountRequests::getStampInfo(const PurchaseRequester& requester)
{
    auto request = PurchaseRequests::getStampNum(requester);
    // This catalog is 0, so on this page zero is a real reply number and not a mark for none.
    request.catalog = CATALOG_MY_STAMP_INFO;
    return request;
}

} // namespace zelmora
