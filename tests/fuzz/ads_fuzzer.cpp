// The service's own ads: an ad list, a single ad and the recommended applications read from JSON
// text, and the single ad's target followed as its banner follows it on a tap.

#include "Connect/NSURL+MQAdditions.h"
#include "Extends/NSDictionary+Additions.h"
#include "Promotion/AppInfo.h"
#include "Promotion/ZMAd.h"
#include "Promotion/ZMAdRequests.h"
#include "kit/foundation/Value.h"
#include "kit/net/Url.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void followTarget(const zelmora::SingleAdReply& ad)
{
    if (ad.actionType == "www") {
        (void)kit::Url::parse(ad.target);
        return;
    }
    auto query = zelmora::parseURLQueryString(ad.target);
    if (zelmora::ZMAd::jumpCodeOfAction(zelmora::getStringValueForKey(query, "action", "")))
        (void)zelmora::ZMAd::fileAndServiceName(query);
}

void readApps(const kit::Value& reply)
{
    const kit::Value* info = kit::findValue(reply, "info");
    if (!info || !info->is_object())
        return;
    for (const auto& [key, entry] : info->items())
        (void)zelmora::AppInfo::fromEntry(key, entry);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto value = kit::parseJson(fuzz::bytesOf(data, size));
    if (!value)
        return 0;
    (void)zelmora::AdListReply::read(*value);
    followTarget(zelmora::SingleAdReply::read(*value));
    readApps(*value);
    return 0;
}
