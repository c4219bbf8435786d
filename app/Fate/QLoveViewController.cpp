/*
 * Shows a web page and checks each address before it loads. One address is held back and turned
 * into a native purchase screen through gotoBuyCenter; the rest load as usual.
 */
#include "Fate/QLoveViewController.h"

#include "Common/ShareData.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/DeviceInfo.h"
#include "Parent/PurchaseHandoffs.h"

#include "kit/ui/NavigationController.h"

namespace zelmora {

std::shared_ptr<QLoveViewController> QLoveViewController::create()
{
    return std::make_shared<QLoveViewController>();
}

QLoveViewController::QLoveViewController()
{
    setFileModal("hello");
    setAdTag(kAdTag);
}

bool QLoveViewController::webViewShouldStartLoadWithRequest(kit::ui::WebView& webView, const kit::UrlRequest& request,
    kit::ui::WebViewNavigationType)
{
    // The name may stand anywhere in the address, so a link with a query after it matches too. A
    // request without an address is let through.
    if (!request.url || request.url->absoluteString().find(kStampsMissingPage) == std::string::npos)
        return true;
    webView.goBack();
    gotoBuyCenter();
    return false;
}

void QLoveViewController::gotoBuyCenter()
{
    ScreenRequest request("ServiceCenterViewController");
    // The service centre request is the default and is replaced as a whole on a store channel.
    if (PurchaseHandoffs::isStoreChannel(ShareData::sharedInstance().deviceInfo()->channelID)) {
        request = ScreenRequest("PurchaseViewController");
        request.adType = kStampsAdType;
    }
    auto screen = ScreenRegistry::shared().makeScreen(request);
    auto navigation = navigationController();
    if (screen && navigation)
        navigation->pushViewController(screen, false);
}

void QLoveViewController::clickedButtonAtIndex(kit::ui::AlertView& alertView, int)
{
    auto navigation = navigationController();
    // Whichever button closes the load failure alert, the page is left.
    if (alertView.tag() == kLoadFailedAlertTag && navigation)
        navigation->popViewControllerAnimated(true);
}

} // namespace zelmora
