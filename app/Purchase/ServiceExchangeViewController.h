#pragma once

// The service-exchange page: an offer page of the service's common web page. When the page links
// to the stamps-missing page, the member is taken to where stamps are sold instead: the buy centre
// on its stamps in the store channels, the web payment centre elsewhere.

#include "Common/JumpCodes.h"
#include "Parent/ServiceBaseViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace zelmora {

class ServiceExchangeViewController final : public ServiceBaseViewController {
public:
    static constexpr int32_t kScreenCode = JumpCode::ServiceExchange;

    static std::shared_ptr<ServiceExchangeViewController> create();
    ServiceExchangeViewController();

    bool webViewShouldStartLoadWithRequest(kit::ui::WebView& webView, const kit::UrlRequest& request,
        kit::ui::WebViewNavigationType navigationType) override;
    void gotoBuyCenter();
    void statTrackerEvent(const std::optional<std::string>& eventId, const std::optional<std::string>& eventLabel);
    void enterIncentiveWall() { }

    void setIsComeFromBuy(bool comeFromBuy) { m_isComeFromBuy = comeFromBuy; }

private:
    bool m_isComeFromBuy = false;
};

} // namespace zelmora
