#pragma once

// Sign-in with an account of an outside open platform (login type 1, a QQ account; 2, a Sina
// microblog account). The service's own open-platform sign-in page runs in a web view and ends by
// loading an answer address of the mobile web host that carries the identity in its query
// ("index_null.php?openid=...&from_type=...&make_openid=...&nickname=...&sex=...") or reports an
// error ("oauth_error.php?err=..."). Answers are taken only from the mobile web host. The screen
// then asks the service whether the identity belongs to a member: one that does signs on at once
// (the sign-on exchange), one that does not goes on to the binding screen.

#include "Account/AccountRequests.h"
#include "Account/SigningViewController.h"

#include "kit/foundation/Value.h"
#include "kit/ui/WebView.h"

#include <memory>
#include <string>

namespace kit::ui {
class ActivityIndicatorView;
}

namespace zelmora {

class OpenIdLoginViewController final : public SigningViewController, public kit::ui::WebViewDelegate {
public:
    static constexpr const char* kSignInPagePath = "/interface/open_client/oauth_login.php";

    // initWithOpenIdLoginType:
    static std::shared_ptr<OpenIdLoginViewController> create(int32_t loginType);
    OpenIdLoginViewController();
    ~OpenIdLoginViewController() override;

    void loadView() override;
    void viewDidLoad() override;

    void loadOpenIdLoginWeb();
    std::string signInPageAddress() const;
    // "qq" or "sinaweibo"; empty for any other login type.
    static std::string openPlatformWord(int32_t loginType);
    // Whether an address is one of the mobile web host's, where the page's answers come from.
    static bool isMobileWebAddress(const kit::Url& url);

    bool webViewShouldStartLoadWithRequest(kit::ui::WebView& webView, const kit::UrlRequest& request,
        kit::ui::WebViewNavigationType navigationType) override;
    void webViewDidFinishLoad(kit::ui::WebView& webView) override;
    void webViewDidFailLoadWithError(kit::ui::WebView& webView, const kit::Error& error) override;

    void openIdCheck();
    void doRegister(const std::string& mpass);

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;

private:
    void openIdCheckReturn(const AccountReply& reply);
    void openIdCheckFailed(const std::string& err);
    // The answer of the page, if the address is one: whether it was handled (and the load refused).
    bool takePageAnswer(const std::string& address);
    void setLoading(bool loading);

    kit::Value m_openIdMesDict = kit::Value::object();
    std::string m_account;  // The member id the check returned.
    std::string m_password; // The password digest the check returned.
    std::shared_ptr<kit::ui::WebView> m_webView;
    std::shared_ptr<kit::ui::ActivityIndicatorView> m_activityView;
};

} // namespace zelmora
