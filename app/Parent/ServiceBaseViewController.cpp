/*
 * Builds the address of a service page, signed with the member's credentials, and shows it in a
 * web view. loadView makes the views; viewDidLoad then keeps the left bar button and calls
 * showHomePage, which drops the page's cookies and loads homePageAddress. From there the web view
 * drives the screen through its delegate calls: a start shows the spinner and the network
 * indicator, and both a finish and a failure go through endLoad and then setNavigationBar. The
 * file name and the noback flag are read while the address is built, so they must be set before
 * the view loads.
 */
#include "Parent/ServiceBaseViewController.h"

#include "Common/AppSettings.h"
#include "Common/ShareData.h"
#include "Connect/ServiceHosts.h"
#include "Connect/ZelmoraEncrypt.h"
#include "Modal/LoginType.h"
#include "Parent/WebPageViews.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/net/CookieStore.h"
#include "kit/net/UrlEscaping.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Application.h"
#include "kit/ui/Device.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Screen.h"

namespace zelmora {

namespace {

std::string servicePageAddress()
{
    return ServiceHosts::shared().webHost + ServiceBaseViewController::kServicePagePath;
}

// The result goes straight behind the number of `version_id` in the address, so each part brings
// its own "&": the file "help" with noback gives "&file=help&noback=1", and neither gives an empty
// text.
std::string filePart(const std::optional<std::string>& fileModal, bool isNoback)
{
    std::string part = fileModal ? kit::format("&file=%@", *fileModal) : std::string();
    return isNoback ? part + "&noback=1" : part;
}

void setServiceNetworkActivity(bool visible)
{
    kit::ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(visible);
}

} // namespace

std::shared_ptr<ServiceBaseViewController> ServiceBaseViewController::create()
{
    return std::make_shared<ServiceBaseViewController>();
}

ServiceBaseViewController::ServiceBaseViewController() = default;

ServiceBaseViewController::~ServiceBaseViewController()
{
    // The indicator belongs to the application and outlives this screen. The web view holds its
    // delegate weakly, so after a close in mid-load endLoad would not run to switch it off.
    setServiceNetworkActivity(false);
    if (m_serviceWeb)
        m_serviceWeb->stopLoading();
}

void ServiceBaseViewController::loadView()
{
    ViewController::loadView();
    auto views = WebPageViews::addTo(*view(), weakSelf<ServiceBaseViewController>());
    m_serviceWeb = std::move(views.web);
    m_activityView = std::move(views.activity);
}

void ServiceBaseViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    layOutBelowTheBars(); // The page's top would lie under the bars: the web view has no insets.
    // Kept before setNavigationBar runs, since a subclass may replace the button there and want
    // this one back later.
    m_leftBarButtonItem = navigationItem()->leftBarButtonItem();
    setNavigationBar();
    showHomePage();
}

void ServiceBaseViewController::showHomePage()
{
    // The web view exists only once loadView has run; a load already running is left to finish.
    if (!m_serviceWeb || m_serviceWeb->isLoading())
        return;
    // Must come before the request, which would otherwise carry the cookies left from an earlier
    // visit.
    deleteCookies(servicePageAddress());
    m_serviceWeb->loadRequest(kit::UrlRequest(kit::Url::parse(homePageAddress())));
}

std::string ServiceBaseViewController::homePageAddress() const
{
    const auto& share = ShareData::sharedInstance();
    const DeviceInfo& device = *share.deviceInfo();
    auto [rh, ch] = webPageCredentials(device, share.currentUid());
    std::string address = kit::format("%@?mt=%@&channel_id=%d&rh=%@&ch=%@&lang=%@&version_id=%d%@&deviceinfo=%@",
        servicePageAddress(), screenKind(), device.channelID, rh, ch, firstPreferredLanguage(), versionId(device.appVer),
        filePart(m_fileModal, m_isNoback), deviceDescription());
    return kit::url::escapeUrlText(address);
}

// For an account sign-in, `rh` is SHA-1 over the prefix, the SHA-1 of the account and the SHA-1 of
// the password, joined in that order. The account is lower-cased first, so "Bob" and "bob" give
// the same value. Other sign-ins return the stored pair and leave `uid` unused.
std::pair<std::string, std::string> ServiceBaseViewController::webPageCredentials(const DeviceInfo& device, uint32_t uid)
{
    if (device.loginType != LoginType::Account)
        return { device.rh, device.ch };
    std::string accountDigest = ZelmoraEncrypt::sha1Hash(kit::text::toLowerAscii(device.account));
    std::string rh = ZelmoraEncrypt::sha1Hash(webPageCredentialPrefix() + accountDigest + ZelmoraEncrypt::sha1Hash(device.password));
    return { rh, ZelmoraEncrypt::md5Hash(std::to_string(uid)) };
}

std::string ServiceBaseViewController::screenKind()
{
    return kit::ui::Screen::mainScreen().scale() == 2.0 ? "iphone4" : "iphone3gs";
}

std::string ServiceBaseViewController::firstPreferredLanguage()
{
    return kit::UserDefaults::standard().firstPreferredLanguage();
}

// "4.2" read as a single-precision number, times 1000, truncated (4200). The product stays in
// single precision, as the site's numbers were made.
int ServiceBaseViewController::versionId(const std::string& appVer)
{
    float version = float(kit::doubleValueOfText(appVer));
    // Single precision holds 4.2 as about 4.1999998. Its product rounds to 4200 in single
    // precision; in double precision it would stay near 4199.9998 and truncate to 4199.
    float scaled = version * 1000.0f;
    return int(scaled);
}

std::string ServiceBaseViewController::deviceDescription()
{
    return kit::format("%@_%@", ZelmoraEncrypt::currentMachine(), kit::ui::Device::currentDevice().systemVersion());
}

std::string ServiceBaseViewController::webPageCredentialPrefix()
{
    return AppSettings::shared().webCredentialPrefix;
}

void ServiceBaseViewController::deleteCookies(const std::string& address)
{
    auto url = kit::Url::parse(address);
    if (!url)
        return;
    auto& store = kit::CookieStore::shared();
    for (const auto& cookie : store.cookiesForUrl(*url))
        store.deleteCookie(cookie);
}

void ServiceBaseViewController::loadBackPage()
{
    if (m_serviceWeb)
        m_serviceWeb->goBack();
}

void ServiceBaseViewController::webViewDidStartLoad(kit::ui::WebView&)
{
    m_activityView->setHidden(false);
    m_activityView->startAnimating();
    setServiceNetworkActivity(true);
}

void ServiceBaseViewController::webViewDidFinishLoad(kit::ui::WebView&)
{
    endLoad();
    setNavigationBar();
}

void ServiceBaseViewController::webViewDidFailLoadWithError(kit::ui::WebView&, const kit::Error& error)
{
    endLoad();
    // A cancelled load, such as one ended by stopLoading, is no failure to tell the member about;
    // the spinner and the bar are still brought up to date.
    if (error.code != kit::ui::WebView::ERROR_CANCELLED) {
        auto alert = kit::ui::AlertView::create("", error.message, weakSelf<ServiceBaseViewController>(),
            kit::localized("OK"));
        alert->setTag(kLoadFailedAlertTag);
        alert->show();
    }
    setNavigationBar();
}

void ServiceBaseViewController::endLoad()
{
    m_activityView->setHidden(true);
    m_activityView->stopAnimating();
    setServiceNetworkActivity(false);
}

} // namespace zelmora
