/*
 * Loads the payment page into the inherited web view and serves the calls that page makes.
 * showHomePage builds the signed address from the shared device and member data and starts the
 * load; requests of the web view then reach webViewShouldStartLoadWithRequest, which hands the
 * bridge one handler per command. A jump ends by popping this controller, whereas a text message
 * leaves it in place and comes back through the composer's delegate call.
 */
#include "Purchase/ServiceCenterViewController.h"

#include "Common/ShareData.h"
#include "Connect/ServiceHosts.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/DeviceInfo.h"
#include "Parent/PageBridge.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/net/UrlEscaping.h"
#include "kit/services/ComposeViewController.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/NavigationItem.h"

namespace zelmora {

namespace {

std::string paymentPage()
{
    return ServiceHosts::shared().webHost + ServiceCenterViewController::kPaymentPagePath;
}

// Brings its own leading "&" for each part: "action=index" gives "&action=index", and
// "&action=index&noback=1" with isNoback. With neither part the text is empty.
std::string extraText(const std::optional<std::string>& fileModal, bool isNoback)
{
    std::string extra = fileModal ? kit::format("&%@", *fileModal) : std::string();
    return isNoback ? kit::format("%@&noback=1", extra) : extra;
}

} // namespace

std::shared_ptr<ServiceCenterViewController> ServiceCenterViewController::create()
{
    return std::make_shared<ServiceCenterViewController>();
}

ServiceCenterViewController::ServiceCenterViewController()
{
    setAdTag(kScreenCode);
    setFileModal("action=index");
    setHidesBottomBarWhenPushed(true);
}

void ServiceCenterViewController::setNavigationBar()
{
    auto logo = kit::ui::ImageView::create(kit::ui::Image::imageNamed("logo_top.png"));
    logo->setFrame({ 0, 0, 89, 30 });
    navigationItem()->setTitleView(logo);
    // With no web view yet, or no web history, the bar shows the controller's own left item. Only
    // when the web view can go back does the button run loadBackPage.
    if (!serviceWeb() || !serviceWeb()->canGoBack()) {
        navigationItem()->setLeftBarButtonItem(leftBarButtonItem());
        return;
    }
    // The handler holds the controller weakly, because the controller's own navigation item keeps
    // the button; a strong capture could keep both alive after the page is left.
    navigationItem()->setLeftBarButtonItem(kit::ui::BarButtonItem::create(kit::localized("return"),
        kit::ui::BarButtonItemStyle::Plain, [weak = weakSelf<ServiceCenterViewController>()](kit::ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->loadBackPage();
        }));
}

void ServiceCenterViewController::showHomePage()
{
    // A call during a running load is dropped, so the cookies are not deleted under a page that is
    // still arriving.
    if (!serviceWeb() || serviceWeb()->isLoading())
        return;
    // This has to come before the load: deleting afterwards could remove cookies the new page has
    // just set.
    deleteCookies(paymentPage());
    serviceWeb()->loadRequest(kit::UrlRequest(kit::Url::parse(paymentPageAddress())));
}

std::string ServiceCenterViewController::paymentPageAddress() const
{
    const auto& share = ShareData::sharedInstance();
    // The device info must already be set in ShareData when the address is built.
    const DeviceInfo& device = *share.deviceInfo();
    auto [rh, ch] = webPageCredentials(device, share.currentUid());
    // No separator stands between version_id and the placeholder after it, since extraText starts
    // with its own "&" or is empty.
    std::string address = kit::format("%@?mt=%@&client_id=%d&channel_id=%d&rh=%@&ch=%@&lang=%@&version_id=%d%@&deviceinfo=%@",
        paymentPage(), screenKind(), device.clientID, device.channelID, rh, ch, firstPreferredLanguage(),
        versionId(device.appVer), extraText(fileModal(), isNoback()), deviceDescription());
    return kit::url::escapeUrlText(address);
}

bool ServiceCenterViewController::webViewShouldStartLoadWithRequest(kit::ui::WebView& webView,
    const kit::UrlRequest& request, kit::ui::WebViewNavigationType)
{
    return PageBridge::shouldLoad(webView, request, ServiceHosts::shared(),
        { { "jump", [this](const kit::Value& query) { processJumpInfo(query); } },
            { "sendsms", [this](const kit::Value& query) { processSendSmsInfo(query); } } });
}

void ServiceCenterViewController::processJumpInfo(const kit::Value& query)
{
    // The pop may release the navigation stack's reference to this controller while the method is
    // still running; the local one keeps it alive until the return.
    auto keepAlive = sharedSelf<ServiceCenterViewController>(); // Popped below.
    PageBridge::followJump(query);
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(false);
}

void ServiceCenterViewController::processSendSmsInfo(const kit::Value& query)
{
    // On a device that cannot send texts the page's request is dropped silently, before a composer
    // is made.
    if (!kit::services::MessageComposer::canSendText())
        return;
    auto composer = kit::services::MessageComposeViewController::create();
    // This reference points into the composer, so the message is filled in before the pointer is
    // moved into presentViewController.
    auto& message = *composer->composer();
    message.setMessageComposeDelegate(
        std::static_pointer_cast<kit::services::MessageComposeDelegate>(sharedSelf<ServiceCenterViewController>()));
    message.setRecipients({ getWholeStringValueForKey(query, "number", "") });
    message.setBody(getWholeStringValueForKey(query, "text", ""));
    presentViewController(std::move(composer), true);
}

// The result is ignored: the composer is dismissed the same way however it ended, and the page is
// not told.
void ServiceCenterViewController::messageComposeViewControllerDidFinishWithResult(kit::services::MessageComposer&,
    kit::services::MessageComposeResult)
{
    dismissModalViewControllerAnimated(true);
}

} // namespace zelmora
