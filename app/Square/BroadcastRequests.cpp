/*
 * Describes the two broadcast requests as plain values and turns them into network actions.
 * BroadcastRequester::current() gathers identity and position, BroadcastRequests fills in address
 * and parameters, and action() makes the object for the queue. The catalog number travels along,
 * so the delegate can tell which request was answered.
 */
#include "Square/BroadcastRequests.h"

#include "Common/ShareData.h"
#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Connect/THttpAsyncAction.h"
#include "Connect/TUpLoadImageAction.h"
#include "Modal/DeviceInfo.h"

namespace zelmora {

BroadcastRequester BroadcastRequester::current()
{
    const auto& share = ShareData::sharedInstance();
    // The device info must already exist, as it is dereferenced without a check.
    const DeviceInfo& device = *share.deviceInfo();
    BroadcastRequester requester;
    requester.uid = share.currentUid();
    requester.token = device.token;
    requester.clientID = device.clientID;
    requester.appVer = device.appVer;
    if (device.locationed) {
        requester.longitude = device.longitude;
        requester.latitude = device.latitude;
    }
    return requester;
}

std::shared_ptr<THttpAsyncAction> BroadcastRequest::action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const
{
    // The picture decides the kind of action, not httpMethod, which the upload action is not
    // given.
    if (uploadImage)
        return TUpLoadImageAction::create(url, parameters, uploadImage, catalog, std::move(delegate));
    return THttpAsyncAction::create(url, httpMethod, parameters, catalog, std::move(delegate));
}

BroadcastRequest BroadcastRequests::broadcastUsers(const BroadcastRequester& requester, unsigned pageIndex)
{
    // The p parameter is the page asked for, and page_num carries the page size of 10, not a page
    // number.
    return { ServiceHosts::shared().apiHost2 + "/geo/geoSearchPhoto.php", "GET",
        formatParameters(
            R"(maxDis=3&loc={"lng":%f,"lat":%f}&uid=%d&info=[2,3,8,100,101,221]&clientid=%d&ver=%@&p=%d&page_num=%d&token=%@)",
            requester.longitude, requester.latitude, requester.uid, requester.clientID, requester.appVer, pageIndex,
            PAGE_SIZE, requester.token),
        CATALOG_LIST, nullptr };
}

BroadcastRequest BroadcastRequests::uploadPhoto(const BroadcastRequester& requester,
    std::shared_ptr<const kit::ui::Image> image)
{
    return { ServiceHosts::shared().apiHost + "/photo/http_upload.php", "POST",
        formatParameters("uid=%d&type=photo&token=%@", requester.uid, requester.token), CATALOG_UPLOAD,
        std::move(image) };
}

} // namespace zelmora
