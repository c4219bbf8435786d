/*
 * Turns a member's identity and position into ready-made requests for the shake, meet, together
 * and mail calls. SquareRequester::current() takes a snapshot of the shared state, a
 * SquareRequests function formats it into a SquareRequest, and action() makes that into an
 * asynchronous action. Nothing goes out here: the caller puts the action on its queue. The catalog
 * number travels with the request and comes back with the reply, which is how a screen tells its
 * replies apart.
 */
#include "Square/SquareRequests.h"

#include "Common/ShareData.h"
#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Connect/THttpAsyncAction.h"
#include "Modal/DeviceInfo.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Format.h"

namespace zelmora {

namespace {

constexpr const char* kNearbyAct = "nearby";

// Longitude goes first, matching the "lng" key. Both values are doubles, so swapped arguments
// would still compile and report a wrong place.
std::string loc(const SquareRequester& requester)
{
    return kit::format(R"({"lng":%f,"lat":%f})", requester.longitude, requester.latitude);
}

} // namespace

// Copies the values, so a request built from the result keeps them even if the shared state
// changes afterwards. The shared device info has to exist by then, since it is dereferenced
// without a check.
SquareRequester SquareRequester::current()
{
    const auto& share = ShareData::sharedInstance();
    const DeviceInfo& device = *share.deviceInfo();
    SquareRequester requester;
    requester.uid = share.currentUid();
    requester.token = device.token;
    requester.longitude = device.longitude;
    requester.latitude = device.latitude;
    requester.appLang = device.appLang;
    return requester;
}

// The request is left unchanged and can make further actions. The delegate is passed on as a weak
// pointer, so the request itself holds no screen alive.
std::shared_ptr<THttpAsyncAction> SquareRequest::action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const
{
    return THttpAsyncAction::create(url, httpMethod, parameters, catalog, std::move(delegate));
}

SquareRequest SquareRequests::shakeReport(const SquareRequester& requester)
{
    return { ServiceHosts::api2Url("/geo/userShakeRpt.php"), "GET",
        formatParameters("uid=%d&token=%@&loc=%@", requester.uid, requester.token, loc(requester)),
        CATALOG_SHAKE_REPORT };
}

SquareRequest SquareRequests::shakeQuery(const SquareRequester& requester)
{
    return { ServiceHosts::api2Url("/geo/userShakeGet.php"), "GET",
        formatParameters("uid=%d&token=%@&loc=%@&act=%@", requester.uid, requester.token, loc(requester), kNearbyAct),
        CATALOG_SHAKE_QUERY };
}

SquareRequest SquareRequests::meetBatch(const SquareRequester& requester)
{
    return { ServiceHosts::apiUrl("/app.php"), "GET",
        formatParameters("action=meetFindBack&fun=findmeet&uid=%d&token=%@=&", requester.uid, requester.token),
        CATALOG_MEET_BATCH };
}

std::string SquareRequests::meetAnswer(const SquareRequester& requester, uint32_t controlUid, uint32_t control)
{
    return formatParameters("action=meetFindBack&fun=controlmeet&uid=%d&controluid=%d&control=%d&token=%@",
        requester.uid, controlUid, control, requester.token);
}

SquareRequest SquareRequests::meetList(const SquareRequester& requester, uint32_t page)
{
    // CATALOG_MEET_LIST is 0, which is also the default catalog of a SquareRequest, so a request
    // whose catalog was left unset can't be told from this one by its number.
    return { ServiceHosts::apiUrl("/app.php"), "GET",
        formatParameters("action=meetFindBack&uid=%d&token=%@&fun=listmeet&page=%d&pagenum=%d", requester.uid,
            requester.token, page, MEET_LIST_PAGE_SIZE),
        CATALOG_MEET_LIST };
}

SquareRequest SquareRequests::togetherSearch(const SquareRequester& requester)
{
    return { ServiceHosts::apiUrl("/app.php"), "GET",
        formatParameters("action=heartmeet&fun=getuidlist&uid=%d&token=%@", requester.uid, requester.token),
        CATALOG_TOGETHER_SEARCH };
}

SquareRequest SquareRequests::loveMail(const SquareRequester& requester, uint32_t to, int32_t src,
    const std::optional<std::string>& greeting, const ParameterList& extra)
{
    // The presence of the greeting decides, not its length: an empty string still takes the first
    // form and sends an empty content, while only nullopt gives withtype=1.
    std::string parameters = greeting
        ? formatParameters("from=%d&to=%d&subject=sent_from_iphone&content=%@&token=%@&clientid=%d&src=%d&lang=%@",
            requester.uid, to, *greeting, requester.token, LOVE_MAIL_CLIENT_ID, src, requester.appLang)
        : formatParameters("from=%d&to=%d&withtype=1&token=%@&clientid=%d&src=%d&lang=%@", requester.uid, to,
            requester.token, LOVE_MAIL_CLIENT_ID, src, requester.appLang);
    // The extra text is joined on with no separator, so any "&" between the two parts has to come
    // from extra.text().
    return { ServiceHosts::apiUrl("/msg/dosend.php"), "GET", parameters + extra.text(), CATALOG_LOVE_MAIL };
}

} // namespace zelmora
