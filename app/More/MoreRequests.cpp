/*
 * Builds the requests of the settings screens from a snapshot of the member and device. A screen
 * takes MoreRequester::current(), passes it to one of the builders, and turns the resulting
 * address, parameter text and catalog number into an action with its own delegate. The push and
 * location parameter texts come from the settings types, so their fields are changed there. The
 * activities page is the exception: it yields a complete address for the web screen.
 */
#include "More/MoreRequests.h"

#include "Common/ShareData.h"
#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Connect/THttpAsyncAction.h"
#include "More/LocationSetting.h"
#include "More/PushSetting.h"

#include "kit/foundation/UserDefaults.h"

namespace zelmora {

namespace {

constexpr const char* kGetPushPath = "/mobile/get_pushid.php";
constexpr const char* kRecordPushPath = "/mobile/record_pushid.php";
constexpr const char* kPaidServicePath = "/cc/ccquery.php";
constexpr const char* kDistancePath = "/geo/userDis.php";
constexpr const char* kActivityPath = "/w/appm15/iphone/hdzq.jsp";

} // namespace

MoreRequester MoreRequester::current()
{
    const auto& share = ShareData::sharedInstance();
    const DeviceInfo& device = *share.deviceInfo();
    // The values are copied, so a requester kept across a change of member would still carry the
    // former uid and token.
    MoreRequester requester;
    requester.uid = share.currentUid();
    requester.token = device.token;
    requester.pushToken = device.deviceToken;
    requester.language = kit::UserDefaults::standard().firstPreferredLanguage();
    requester.clientID = device.clientID;
    requester.channelID = device.channelID;
    requester.appVer = device.appVer;
    requester.appLang = device.appLang;
    return requester;
}

std::shared_ptr<THttpAsyncAction> MoreRequest::action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const
{
    // The request itself is left unchanged, so another action can be made from it for a retry.
    return THttpAsyncAction::create(url, "GET", parameters, catalog, std::move(delegate));
}

MoreRequest MoreRequests::getPushSetting(const MoreRequester& requester)
{
    return { ServiceHosts::shared().apiHost + kGetPushPath,
        PushSetting::getParameters(requester.uid, requester.pushToken, requester.token), CATALOG_GET_PUSH_SETTING };
}

MoreRequest MoreRequests::commitPushSetting(const MoreRequester& requester, const PushSetting& setting)
{
    return { ServiceHosts::shared().apiHost + kRecordPushPath,
        setting.commitParameters(requester.uid, requester.pushToken, requester.token, requester.language),
        CATALOG_COMMIT_PUSH_SETTING };
}

MoreRequest MoreRequests::checkIsVIP(const MoreRequester& requester)
{
    return { ServiceHosts::shared().apiHost + kPaidServicePath, LocationSetting::checkIsVIPParameters(requester.uid),
        CATALOG_CHECK_IS_VIP };
}

MoreRequest MoreRequests::uploadLocationNotifyDistance(const MoreRequester& requester, const LocationSetting& setting)
{
    return { ServiceHosts::shared().apiHost2 + kDistancePath, setting.uploadParameters(requester.uid, requester.token),
        CATALOG_UPLOAD_DISTANCE };
}

std::string MoreRequests::activityPageUrl(const MoreRequester& requester, std::string_view sex)
{
    return ServiceHosts::shared().webHost + kActivityPath + "?"
        + formatParameters("uid=%d&sex=%@&clientid=%d&channelid=%d&ver=%@&lang=%@", requester.uid, sex,
            requester.clientID, requester.channelID, requester.appVer, requester.appLang);
}

} // namespace zelmora
