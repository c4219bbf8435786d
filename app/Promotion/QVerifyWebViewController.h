#pragma once

// The OAuth 1.0 microblog's authorization page. It loads the service's page for the request token
// and watches every load the page starts: an address on the configured callback host whose query
// carries a non-empty "oauth_verifier" (its %XX escapes decoded once, a "+" kept; one whose escapes
// do not decode counts as none) ends the page, exchanges the request token for the access token
// (off the main loop), stores it in DeviceInfo and the keychain, pops the page and tells the
// delegate. Any other load goes ahead.

#include "Promotion/QWBSessionDelegate.h"

#include "kit/ui/ViewController.h"
#include "kit/ui/WebView.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kit::ui {
class ActivityIndicatorView;
}

namespace zelmora {

class QVerifyWebViewController final : public kit::ui::ViewController, public kit::ui::WebViewDelegate {
public:
    static std::shared_ptr<QVerifyWebViewController> create();

    void setDelegate(std::weak_ptr<QWBSessionDelegate> delegate) { m_delegate = std::move(delegate); }
    void setOauthToken(std::string token) { m_oauthToken = std::move(token); }
    void setOauthTokenSecret(std::string secret) { m_oauthTokenSecret = std::move(secret); }

    // The first part of `query` split at "&" that splits at "=" into exactly two pieces with the
    // key `key`; its value as written (not decoded).
    static std::optional<std::string> valueForKey(std::string_view key, std::string_view query);

    void viewDidLoad() override;
    bool webViewShouldStartLoadWithRequest(kit::ui::WebView&, const kit::UrlRequest& request,
        kit::ui::WebViewNavigationType) override;
    void webViewDidStartLoad(kit::ui::WebView&) override;
    void webViewDidFinishLoad(kit::ui::WebView&) override;
    void webViewDidFailLoadWithError(kit::ui::WebView&, const kit::Error&) override;

private:
    // The verifier of an address on the callback host; none for any other address.
    std::optional<std::string> verifierOf(const kit::UrlRequest& request) const;
    void exchangeVerifier(const std::string& verifier);
    void didGetAccessToken(const kit::Result<std::string>& reply);
    void setLoading(bool loading);

    std::shared_ptr<kit::ui::WebView> m_webView;
    std::weak_ptr<QWBSessionDelegate> m_delegate;
    std::shared_ptr<kit::ui::ActivityIndicatorView> m_activityView;
    std::string m_oauthToken;
    std::string m_oauthTokenSecret;
    bool m_exchanging = false;
};

} // namespace zelmora
