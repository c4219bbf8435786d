#pragma once

// The web payment centre for the channels that do not sell through the store: the service's
// payment page, signed with the member's web-page credentials. The page talks back through the
// bridge (PageBridge): "jump" follows a jump code and leaves the page, "sendsms" presents the text
// message composer over the page with the page's text and number, until the member ends it.

#include "Common/JumpCodes.h"
#include "Parent/ServiceBaseViewController.h"

#include "kit/foundation/ValueFwd.h"
#include "kit/services/MessageComposer.h"

#include <memory>
#include <string>

namespace zelmora {

class ServiceCenterViewController : public ServiceBaseViewController, public kit::services::MessageComposeDelegate {
public:
    static constexpr int32_t kScreenCode = JumpCode::ServiceCentre;
    static constexpr const char* kPaymentPagePath = "/payment/index.php";

    static std::shared_ptr<ServiceCenterViewController> create();
    ServiceCenterViewController();

    void setNavigationBar() override;
    void showHomePage() override;
    // The payment page's address, escaped as a whole.
    std::string paymentPageAddress() const;

    bool webViewShouldStartLoadWithRequest(kit::ui::WebView& webView, const kit::UrlRequest& request,
        kit::ui::WebViewNavigationType navigationType) override;
    void processJumpInfo(const kit::Value& query);
    void processSendSmsInfo(const kit::Value& query);
    void messageComposeViewControllerDidFinishWithResult(kit::services::MessageComposer& composer,
        kit::services::MessageComposeResult result) override;
};

} // namespace zelmora
