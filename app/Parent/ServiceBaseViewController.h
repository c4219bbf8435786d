#pragma once

// The base of the screens that show a page of the service's web site: the page
// /mobile_service.php on the web host, told which of its pages to show (`file`) and who is asking
// by two credentials, `ch` (MD5 of the member id) and `rh` (derived from the account and the
// password), by which the site recognises the signed-in member without a sign-in of its own. A
// member signed in through an open identity sends the `rh` and `ch` its sign-on handed out.
// Subclasses set a title, fileModal, isNoback and adTag when they are made; the page loads once,
// when the view loads, and later navigation happens inside the page.

#include "kit/ui/AlertView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/WebView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kit::ui {
class ActivityIndicatorView;
class BarButtonItem;
}

namespace zelmora {

class DeviceInfo;

class ServiceBaseViewController : public kit::ui::ViewController, public kit::ui::WebViewDelegate,
                                  public kit::ui::AlertViewDelegate {
public:
    static constexpr int32_t kDefaultAdTag = 301;
    static constexpr int kLoadFailedAlertTag = 111; // Subclasses may answer its button; the base does not.
    static constexpr const char* kServicePagePath = "/mobile_service.php";

    static std::shared_ptr<ServiceBaseViewController> create();
    ServiceBaseViewController();
    ~ServiceBaseViewController() override;

    void loadView() override;
    void viewDidLoad() override;

    // Builds the signed address and loads it; nothing while a load runs.
    virtual void showHomePage();
    // Subclasses that change their bar do it here: after the view has loaded and after each load.
    virtual void setNavigationBar() { }
    void loadBackPage();
    // Forgets every cookie the shared store holds for the address.
    static void deleteCookies(const std::string& address);

    // The address showHomePage loads, escaped as a whole.
    std::string homePageAddress() const;
    // The web-page credentials of the signed-in member: {rh, ch}.
    static std::pair<std::string, std::string> webPageCredentials(const DeviceInfo& device, uint32_t uid);
    // The fixed word in front of `rh` (the service's web domain name), a setting.
    static std::string webPageCredentialPrefix();
    // What every signed page names besides the credentials: the screen kind (`mt`), the first
    // preferred language, the version as the site counts it (4.2 -> 4200) and the device.
    static std::string screenKind();
    static std::string firstPreferredLanguage();
    static int versionId(const std::string& appVer);
    static std::string deviceDescription();

    void webViewDidStartLoad(kit::ui::WebView& webView) override;
    void webViewDidFinishLoad(kit::ui::WebView& webView) override;
    void webViewDidFailLoadWithError(kit::ui::WebView& webView, const kit::Error& error) override;

    const std::shared_ptr<kit::ui::WebView>& serviceWeb() const { return m_serviceWeb; }
    const std::optional<std::string>& fileModal() const { return m_fileModal; }
    void setFileModal(std::optional<std::string> fileModal) { m_fileModal = std::move(fileModal); }
    bool isNoback() const { return m_isNoback; }
    void setIsNoback(bool isNoback) { m_isNoback = isNoback; }
    void setAdTag(int32_t adTag) { m_adTag = adTag; }
    const std::shared_ptr<kit::ui::BarButtonItem>& leftBarButtonItem() const { return m_leftBarButtonItem; }

private:
    void endLoad();

    std::shared_ptr<kit::ui::WebView> m_serviceWeb;
    std::shared_ptr<kit::ui::ActivityIndicatorView> m_activityView;
    std::optional<std::string> m_fileModal;
    bool m_isNoback = false;
    int32_t m_adTag = kDefaultAdTag;
    std::shared_ptr<kit::ui::BarButtonItem> m_leftBarButtonItem;
};

} // namespace zelmora
