#pragma once

// One of the service's marketing or activity pages in a web view. The page talks back by asking to
// load an address on the command marker host: "cmd=jump" opens a screen by its jump code (the newer
// form, with "go" and "link", leaves the page; the older one, with "action", keeps it), "cmd=buy"
// buys the product its query describes. Commands are obeyed only from the service's own pages
// (PageBridge); anything else loads like a page. A purchase that would charge the member through the
// purchase engine waits for the member's confirmation here, since the page alone cannot be trusted
// to ask; routes that only open a page need none. The page's title becomes the screen's.

#include "Parent/ATViewController.h"

#include "kit/net/UrlRequest.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/WebView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kit::ui {
class ActivityIndicatorView;
}

namespace zelmora {

class ProductInfo;

class ZMAdMobWebViewController final : public ATViewController, public kit::ui::WebViewDelegate,
                                       public kit::ui::AlertViewDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<ZMAdMobWebViewController> initWithRequest(kit::UrlRequest request);
    ZMAdMobWebViewController(Private, kit::UrlRequest request);
    ~ZMAdMobWebViewController() override;

    void loadView() override;
    void viewDidLoad() override;

    void setToUid(uint32_t toUid) { m_toUid = toUid; }

    // Routes a product bought on the page: gift packs, further pages and the buy centre open at
    // once, the purchase engine only after the member confirmed.
    void beginPagePurchase(std::shared_ptr<ProductInfo> product, int purchaseingTag, uint32_t toUid);

    bool webViewShouldStartLoadWithRequest(kit::ui::WebView& webView, const kit::UrlRequest& request,
        kit::ui::WebViewNavigationType navigationType) override;
    void webViewDidStartLoad(kit::ui::WebView& webView) override;
    void webViewDidFinishLoad(kit::ui::WebView& webView) override;
    void webViewDidFailLoadWithError(kit::ui::WebView& webView, const kit::Error& error) override;
    void clickedButtonAtIndex(kit::ui::AlertView& alertView, int buttonIndex) override;

    void processJumpInfo(const kit::Value& query);
    void processOldJumpInfo(const kit::Value& query);
    void processBuyInfo(const kit::Value& query);

private:
    void confirmPurchase(std::shared_ptr<ProductInfo> product, int purchaseingTag, uint32_t toUid);

    std::shared_ptr<kit::ui::WebView> m_serviceWeb;
    std::shared_ptr<kit::ui::ActivityIndicatorView> m_activityView;
    kit::UrlRequest m_request;
    uint32_t m_toUid = 0;
    std::shared_ptr<ProductInfo> m_pendingPurchase; // Waiting for the member's word.
    int m_pendingTag = 0;
    uint32_t m_pendingToUid = 0;
};

} // namespace zelmora
