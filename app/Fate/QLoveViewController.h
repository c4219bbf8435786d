#pragma once

// The cupid page (entrance code 508): the service's "hello" web page. A link the page follows when
// the member lacks stamps never shows; the page steps back and the buy centre opens instead.

#include "Parent/ServiceBaseViewController.h"

#include <memory>

namespace zelmora {

class QLoveViewController final : public ServiceBaseViewController {
public:
    static constexpr int32_t kAdTag = 508;
    static constexpr const char* kStampsMissingPage = "stamp_not_enough.php";
    static constexpr int kStampsAdType = 304;

    static std::shared_ptr<QLoveViewController> create();
    QLoveViewController();

    bool webViewShouldStartLoadWithRequest(kit::ui::WebView& webView, const kit::UrlRequest& request,
        kit::ui::WebViewNavigationType navigationType) override;
    void clickedButtonAtIndex(kit::ui::AlertView& alertView, int buttonIndex) override;
    // The in-application product list on the store channels, the service centre page elsewhere.
    void gotoBuyCenter();
};

} // namespace zelmora
