/*
 * Builds the two service addresses behind the featured grid and turns the reply into plain
 * structs. `RecommendRequester::current` gathers the device's details, `vipInfo` formats them with
 * a digest from `vipToken`, and `action` wraps the result as a GET carrying its catalog number.
 * `FeaturedReply::read` then parses what comes back, and each `pic` it yields can be handed to
 * `watermarkUrl`.
 */
#include "Fate/RecommendRequests.h"

#include "Common/ShareData.h"
#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Connect/THttpAsyncAction.h"
#include "Connect/ZelmoraEncrypt.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/ClientId.h"

#include "kit/foundation/Value.h"
#include "kit/ui/Device.h"
#include "kit/ui/Screen.h"

namespace zelmora {

namespace {

constexpr int kWatermarkQuality = 70;

// An absent key yields a shared null value, so callers can test the kind without a pointer check.
// A found member is a reference into `dictionary` and must not outlive it.
const kit::Value& member(const kit::Value& dictionary, const char* key)
{
    static const kit::Value kNull;
    const kit::Value* found = kit::findValue(dictionary, key);
    return found ? *found : kNull;
}

} // namespace

RecommendRequester RecommendRequester::current()
{
    const auto& share = ShareData::sharedInstance();
    const auto& device = *share.deviceInfo();
    const auto& screen = kit::ui::Screen::mainScreen();
    const auto bounds = screen.bounds();
    // Points times scale gives pixels: a 320-point width at scale 2 is sent as 640.
    return { device.channelID, share.deviceID(), share.deviceMAC(), kit::ui::Device::currentDevice().systemVersion(),
        { bounds.width() * screen.scale(), bounds.height() * screen.scale() } };
}

std::shared_ptr<THttpAsyncAction> RecommendRequest::action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const
{
    return THttpAsyncAction::create(url, "GET", parameters, catalog, std::move(delegate));
}

FeaturedReply FeaturedReply::read(const kit::Value& reply)
{
    FeaturedReply result;
    result.retcode = getIntValueForKey(reply, "retcode", 0);
    const auto& vip = member(reply, "vip");
    // Without an array the reply keeps its retcode and has no entries.
    if (!vip.is_array())
        return result;
    for (const auto& item : vip) {
        if (!item.is_object()) {
            // A blank entry holds the place of a malformed item, since the grid matches entries to
            // tiles by position.
            result.vip.push_back({});
            continue;
        }
        // Parsed wider than 32 bits so that an oversized id is seen, not truncated: 4294967295 is
        // kept, 4294967296 becomes 0.
        const long long uid = kit::longLongValueOfText(getWholeStringValueForKey(item, "uid", ""));
        result.vip.push_back(
            { uid > 0 && uid <= UINT32_MAX ? uint32_t(uid) : 0, getWholeStringValueForKey(item, "pic", "") });
    }
    return result;
}

RecommendRequest RecommendRequests::vipInfo(const RecommendRequester& requester, std::string_view word)
{
    // The arguments must stay in the order of the format's specifiers. `devflag` carries the same
    // device id that goes into the token.
    return { ServiceHosts::shared().apiHost + "/uic/vipinfo.php",
        formatParameters("channelid=%d&sysver=%@&width=%g&height=%g&token=%@&clientid=%d&devflag=%@&mac=%@",
            requester.channelID, requester.systemVersion, requester.screenPixels.width, requester.screenPixels.height,
            vipToken(requester.deviceID, word), kClientId, requester.deviceID, requester.deviceMAC),
        CATALOG_FEATURED };
}

std::string RecommendRequests::vipToken(std::string_view deviceID, std::string_view word)
{
    // Joined without separators: device "AB", word "xy" and client 11 hash "ABxy11".
    return ZelmoraEncrypt::md5Hash(std::string(deviceID) + std::string(word) + std::to_string(kClientId));
}

std::string RecommendRequests::watermarkUrl(const std::string& pic, kit::ui::Size size)
{
    return ServiceHosts::shared().watermarkHost + "/partner/i/vip_user_pic_change.php?"
        + formatParameters("url=%@&width=%g&height=%g&qulity=%d", pic, size.width, size.height, kWatermarkQuality);
}

} // namespace zelmora
