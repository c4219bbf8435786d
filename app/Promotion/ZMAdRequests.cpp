/*
 * Builds the requests that pull ads and report clicks, and reads the replies to the pulls.
 * AdRequester::current takes a snapshot of member, device and screen, and the builders work from
 * that snapshot instead of reading those again. AdRequest::action then makes an action of the
 * finished request, carrying the catalog number by which the delegate recognises the reply. Ad
 * lists and single ads share their paths and differ in parameters and catalog.
 */
#include "Promotion/ZMAdRequests.h"

#include "Common/ShareData.h"
#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Connect/THttpAsyncAction.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/DeviceInfo.h"
#include "Promotion/ZMAd.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Value.h"
#include "kit/ui/Screen.h"

#include <limits>

namespace zelmora {

namespace {

constexpr const char* kPullPath = "/mkt/appyxwz";
constexpr const char* kClickPath = "/mkt/adviewclk";

AdRequest adGet(const char* path, std::string parameters, uint32_t catalog)
{
    // The host is looked up for every request, so a request uses the one in force when it is
    // built.
    return { ServiceHosts::shared().webHost + path, "GET", std::move(parameters), catalog };
}

// Position 7 becomes "iPhone_7". The wide type holds both the unsigned positions of lists and the
// signed ones of single ads without changing them.
std::string location(long long position)
{
    return kit::format("iPhone_%d", position);
}

// What both pulls say: `lead` (a fixed word of the pattern, or nothing), the position, then the
// member and the device.
std::string pullParameters(std::string_view lead, const AdRequester& requester, long long position)
{
    // Arguments are matched to placeholders by order alone, so a pair added to the pattern needs
    // its argument at the same place. With the lead "funType=2&" and position 7 the text starts
    // "funType=2&location=iPhone_7"; with an empty lead it starts at "location".
    return std::string(lead)
        + formatParameters("location=%@&clientVer=%@&clientID=%d&channelID=%d&uid=%d&product=1&token=%@&platform=0&"
                           "screenWidth=%d&screenHeight=%d",
            location(position), requester.appVer, requester.clientID, requester.channelID, requester.uid,
            requester.token, requester.screenWidth, requester.screenHeight);
}

std::string clickParameters(const AdRequester& requester, long long position, uint32_t adId)
{
    return formatParameters("location=%@&uid=%d&product=1&token=%@&ad_id=%d", location(position), requester.uid,
        requester.token, adId);
}

} // namespace

AdRequester AdRequester::current()
{
    const auto& share = ShareData::sharedInstance();
    const auto& device = *share.deviceInfo();
    auto screen = kit::ui::Screen::mainScreen().bounds();
    // Filled by position, so the order must follow that of the fields in AdRequester. The screen
    // size is cut to whole numbers: 667.5 becomes 667.
    return { share.currentUid(), device.token, device.appVer, device.clientID, device.channelID,
        int(screen.width()), int(screen.height()) };
}

std::shared_ptr<THttpAsyncAction> AdRequest::action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const
{
    return THttpAsyncAction::create(url, httpMethod, parameters, catalog, std::move(delegate));
}

AdListReply AdListReply::read(const kit::Value& reply)
{
    AdListReply read;
    // A list reply without a "retcode" reads as 0, whereas a single ad's reads as -1.
    read.retcode = getIntValueForKey(reply, "retcode", 0);
    read.status = getWholeStringValueForKey(reply, "status", "default");
    // A missing "adlist" reads as an empty one, and entries that are not objects are skipped; the
    // rest keep their order.
    for (const auto& entry : getArrayValueForKey(reply, "adlist", kit::Value::array())) {
        if (entry.is_object())
            read.ads.push_back(ZMAd::adWithJsonDictionary(entry));
    }
    return read;
}

SingleAdReply SingleAdReply::read(const kit::Value& reply)
{
    SingleAdReply read;
    read.retcode = getIntValueForKey(reply, "retcode", -1);
    read.status = getWholeStringValueForKey(reply, "status", "default");
    read.actionType = getWholeStringValueForKey(reply, "actionType", "");
    read.adId = uint32_t(getIntValueForKey(reply, "ad_id", 0));
    read.imageUrl = ZMAd::imageAddressOf(reply);
    read.target = getWholeStringValueForKey(reply, "target", "");
    read.content = getStringValueForKey(reply, "content", "");
    // Without a "showType" this is 0, which is neither the image nor the text type; ZMAd itself
    // falls back to text.
    read.showType = getIntValueForKey(reply, "showType", 0);
    read.linkColor = getWholeStringValueForKey(reply, "link_color", "");
    return read;
}

AdRequest ZMAdRequests::adList(const AdRequester& requester, uint32_t adPos)
{
    return adGet(kPullPath, pullParameters("funType=2&", requester, adPos), CATALOG_AD_LIST);
}

std::optional<AdRequest> ZMAdRequests::adClick(const AdRequester& requester, uint32_t adPos, uint32_t adId)
{
    // Each ad's click gets its own catalog number, the base plus the ad id. Comparing against the
    // difference avoids a sum that could wrap round to a small number; the largest id let through
    // gives exactly the largest 32-bit value.
    if (adId > std::numeric_limits<uint32_t>::max() - CATALOG_AD_CLICK_BASE)
        return std::nullopt;
    return adGet(kClickPath, clickParameters(requester, adPos, adId), CATALOG_AD_CLICK_BASE + adId);
}

AdRequest ZMAdRequests::singleAd(const AdRequester& requester, int32_t adPosition)
{
    return adGet(kPullPath, pullParameters("", requester, adPosition), CATALOG_SINGLE_AD);
}

AdRequest ZMAdRequests::singleAdClick(const AdRequester& requester, int32_t adPosition, uint32_t adId)
{
    // All single-ad clicks share one catalog number, so the id needs no range check here.
    return adGet(kClickPath, clickParameters(requester, adPosition, adId), CATALOG_SINGLE_AD_CLICK);
}

} // namespace zelmora
