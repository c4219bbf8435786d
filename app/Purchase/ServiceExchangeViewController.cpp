/*
 * Shows the exchange offers as a web page and watches its requests for one address that is
 * answered natively. That request is stopped and gotoBuyCenter pushes a selling screen chosen by
 * the device's channel.
 */
#include "Purchase/ServiceExchangeViewController.h"

#include "Common/ShareData.h"
#include "Modal/DeviceInfo.h"
#include "Parent/PurchaseHandoffs.h"
#include "Purchase/PurchaseViewController.h"
#include "Purchase/ServiceCenterViewController.h"

#include "kit/foundation/Localized.h"
#include "kit/services/UsageStatistics.h"
#include "kit/ui/NavigationController.h"

namespace zelmora {

std::shared_ptr<ServiceExchangeViewController> ServiceExchangeViewController::create()
{
    return std::make_shared<ServiceExchangeViewController>();
}

ServiceExchangeViewController::ServiceExchangeViewController()
{
    setTitle(kit::localized("tabbar_title_service"));
    setFileModal("new_serviceopen");
    setAdTag(kScreenCode);
}

bool ServiceExchangeViewController::webViewShouldStartLoadWithRequest(kit::ui::WebView& webView,
    const kit::UrlRequest& request, kit::ui::WebViewNavigationType)
{
    // The name is looked for anywhere in the address, so the host and the query do not matter. A
    // request without a URL is let through.
    if (!request.url || request.url->absoluteString().find("stamp_not_enough.php") == std::string::npos)
        return true;
    webView.goBack();
    gotoBuyCenter();
    return false;
}

void ServiceExchangeViewController::gotoBuyCenter()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    if (!PurchaseHandoffs::isStoreChannel(ShareData::sharedInstance().deviceInfo()->channelID))
        return navigation->pushViewController(ServiceCenterViewController::create(), false);
    auto buyCentre = PurchaseViewController::create();
    // The type is set before the push, so the buy centre already has it when it comes on screen.
    buyCentre->setAdType(JumpCode::BuyStamps);
    navigation->pushViewController(buyCentre, false);
}

void ServiceExchangeViewController::statTrackerEvent(const std::optional<std::string>& eventId,
    const std::optional<std::string>& eventLabel)
{
    // Without an event id nothing is reported. Without a label the id serves as both, so "open" is
    // sent as event "open" with label "open".
    if (eventId)
        kit::services::UsageStatistics::shared().event(*eventId, eventLabel.value_or(*eventId));
}

} // namespace zelmora
