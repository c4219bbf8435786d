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

std::string api2(const char* path)
{
    return ServiceHosts::shared().apiHost2 + path;
}

std::string loc(const SquareRequester& requester)
{
    return kit::format(R"({"lng":%f,"lat":%f})", requester.longitude, requester.latitude);
}

} // namespace

SquareRequester SquareRequester::current()
{
    const auto& share = ShareData::sharedInstance();
    const DeviceInfo& device = *share.deviceInfo();
    SquareRequester requester;
    requester.uid = share.currentUid();
    requester.token = device.token;
    requester.longitude = device.longitude;
    requester.latitude = device.latitude;
    return requester;
}

std::shared_ptr<THttpAsyncAction> SquareRequest::action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const
{
    return THttpAsyncAction::create(url, httpMethod, parameters, catalog, std::move(delegate));
}

SquareRequest SquareRequests::shakeReport(const SquareRequester& requester)
{
    return { api2("/geo/userShakeRpt.php"), "GET",
        formatParameters("uid=%d&token=%@&loc=%@", requester.uid, requester.token, loc(requester)),
        CATALOG_SHAKE_REPORT };
}

SquareRequest SquareRequests::shakeQuery(const SquareRequester& requester)
{
    return { api2("/geo/userShakeGet.php"), "GET",
        formatParameters("uid=%d&token=%@&loc=%@&act=%@", requester.uid, requester.token, loc(requester), kNearbyAct),
        CATALOG_SHAKE_QUERY };
}

} // namespace zelmora
