/*
 * Builds store links from a fixed scheme, the configured host stripped of its own scheme, and a
 * path ending in the configured identifier.
 */
#include "More/StoreAddress.h"

#include "Common/AppSettings.h"
#include "Connect/ServiceHosts.h"
#include "More/MoreCellStyle.h"

#include "kit/foundation/Format.h"

namespace zelmora {

std::string StoreAddress::storeAuthority()
{
    const std::string& host = ServiceHosts::shared().storeHost;
    auto scheme = host.find("://");
    return scheme == std::string::npos ? host : host.substr(scheme + 3);
}

std::string StoreAddress::applicationPage()
{
    return "itms-apps://" + storeAuthority() + kit::format("/app/id%@", AppSettings::shared().storeAppId);
}

std::string StoreAddress::reviewsPage()
{
    return "itms-apps://" + storeAuthority() + "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?"
        + kit::format("type=Purple+Software&id=%@", AppSettings::shared().storeAppId);
}

std::string StoreAddress::ratingPage()
{
    return MoreCellStyle::isVersion7OrLater() ? applicationPage() : reviewsPage();
}

} // namespace zelmora
