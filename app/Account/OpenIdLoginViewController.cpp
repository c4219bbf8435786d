/*
 * Loads the platform sign-in page in a web view and watches its navigations, refusing to load an
 * address that carries an answer and reading its query instead. The query is kept in
 * m_openIdMesDict, which later supplies both the check request and the binding screen. The retcode
 * of the check decides between signing on, opening the binding screen and starting the page over.
 * Replies of the check and of the sign-on exchange arrive through the same two callbacks, where
 * the exchange gets the first look.
 */
#include "Account/OpenIdLoginViewController.h"

#include "Account/OpenIdBindViewController.h"
#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/NSURL+MQAdditions.h"
#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Connect/THttpAsyncAction.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/LoginType.h"
#include "Parent/WebPageViews.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Text.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"

namespace zelmora {

namespace {

// Ids, keys and the texts the sign-up sends back: read whole.
std::string textOf(const kit::Value& dictionary, const char* key)
{
    return getWholeStringValueForKey(dictionary, key, "");
}

} // namespace

std::shared_ptr<OpenIdLoginViewController> OpenIdLoginViewController::create(int32_t loginType)
{
    auto screen = std::make_shared<OpenIdLoginViewController>();
    screen->setLoginType(loginType);
    return screen;
}

OpenIdLoginViewController::OpenIdLoginViewController()
    : SigningViewController(SignOnScreen::OpenIdLogin)
{
}

// The web view is only made in loadView, so a screen that never loaded its view has nothing to
// stop.
OpenIdLoginViewController::~OpenIdLoginViewController()
{
    if (m_webView)
        m_webView->stopLoading();
}

void OpenIdLoginViewController::loadView()
{
    SigningViewController::loadView();
    // The views get a weak reference to the screen; the screen owns them through its members, and
    // a strong one would close an ownership cycle.
    auto views = WebPageViews::addTo(*view(), weakSelf<OpenIdLoginViewController>());
    m_webView = std::move(views.web);
    m_activityView = std::move(views.activity);
}

void OpenIdLoginViewController::viewDidLoad()
{
    SigningViewController::viewDidLoad();
    loadOpenIdLoginWeb();
}

std::string OpenIdLoginViewController::openPlatformWord(int32_t loginType)
{
    if (loginType == LoginType::OpenIdPlatform1)
        return "qq";
    return loginType == LoginType::OpenIdPlatform2 ? "sinaweibo" : std::string();
}

std::string OpenIdLoginViewController::signInPageAddress() const
{
    const DeviceInfo& device = *ShareData::sharedInstance().deviceInfo();
    // With login type 2, client id 7 and version 1.0 the query is
    // "?ofrom=sinaweibo&clientid=7&ver=1.0". A login type without a platform word leaves ofrom
    // empty.
    return ServiceHosts::shared().mobileWebHost + kSignInPagePath
        + formatParameters("?ofrom=%@&clientid=%d&ver=%@", openPlatformWord(loginType()), device.clientID, device.appVer);
}

void OpenIdLoginViewController::loadOpenIdLoginWeb()
{
    m_webView->loadRequest(kit::UrlRequest(kit::Url::parse(signInPageAddress())));
}

// Scheme, host and port must all match, so the same host under another scheme or port does not
// count. If the configured host does not parse, no address passes and no answer is taken.
bool OpenIdLoginViewController::isMobileWebAddress(const kit::Url& url)
{
    auto host = kit::Url::parse(ServiceHosts::shared().mobileWebHost);
    return host && url.scheme() == host->scheme() && kit::text::equalsIgnoringCase(url.host(), host->host())
        && url.effectivePort() == host->effectivePort();
}

bool OpenIdLoginViewController::webViewShouldStartLoadWithRequest(kit::ui::WebView&, const kit::UrlRequest& request,
    kit::ui::WebViewNavigationType)
{
    setLoading(true);
    // The host is checked before the address is searched for an answer, so an outside page with
    // "index_null.php" in its address simply loads.
    if (!request.url || !isMobileWebAddress(*request.url))
        return true; // The outside platform's pages, and anything else, load as they are.
    if (!takePageAnswer(request.url->absoluteString()))
        return true;
    setLoading(false); // A refused load ends nowhere else.
    return false;
}

// An "index_null.php" address without a query is no answer and loads as a page, while
// "oauth_error.php" counts with or without one. True is returned even when the answer was an
// error, since the load has to be refused either way.
bool OpenIdLoginViewController::takePageAnswer(const std::string& address)
{
    auto question = address.find('?');
    if (kit::text::contains(address, "index_null.php") && question != std::string::npos) {
        m_openIdMesDict = parseURLQueryString(std::string_view(address).substr(question + 1));
        openIdCheck();
        return true;
    }
    if (!kit::text::contains(address, "oauth_error.php"))
        return false;
    // Only err=usercancel counts as the visitor's own choice and leaves the screen without an
    // alert. A missing query or another err value is a failure and is shown.
    bool cancelled = question != std::string::npos
        && textOf(parseURLQueryString(std::string_view(address).substr(question + 1)), "err") == "usercancel";
    if (!cancelled) {
        showFailedAlert(kit::localized("openId_oauth_error"));
    } else if (auto navigation = navigationController()) {
        navigation->popViewControllerAnimated(true);
    }
    return true;
}

void OpenIdLoginViewController::webViewDidFinishLoad(kit::ui::WebView&)
{
    setLoading(false);
}

void OpenIdLoginViewController::webViewDidFailLoadWithError(kit::ui::WebView&, const kit::Error& error)
{
    setLoading(false);
    // Refusing an answer address or replacing a running load can end in one of these codes. They
    // are no failure for the visitor, so only the indicators are stopped.
    if (error.code == kit::ui::WebView::ERROR_CANCELLED || error.code == kit::ui::WebView::ERROR_FRAME_LOAD_INTERRUPTED)
        return;
    kit::ui::AlertView::create("", error.message, {}, kit::localized("OK"))->show();
}

// Keeps the page's spinner and the application's network indicator in step. It is a plain on/off
// state, not a count of loads.
void OpenIdLoginViewController::setLoading(bool loading)
{
    if (loading)
        m_activityView->startAnimating();
    else
        m_activityView->stopAnimating();
    kit::ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(loading);
}

// The waiting view opened here is closed by openIdCheckReturn or openIdCheckFailed, whichever the
// reply leads to.
void OpenIdLoginViewController::openIdCheck()
{
    showWaitingView(std::nullopt);
    OpenIdentityKeys identity { textOf(m_openIdMesDict, "openid"), textOf(m_openIdMesDict, "from_type"),
        textOf(m_openIdMesDict, "make_openid") };
    (void)actionQueue()->addTAction(AccountRequests::checkOpenIdentity(identity).action(actionDelegate()));
}

void OpenIdLoginViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    // True means the reply belonged to the sign-on exchange. Only the other replies are taken off
    // the queue here and matched against the check's catalog.
    if (m_signOn.tHttpAsyncActionSucess(catalog, value))
        return;
    actionQueue()->removeFinishedAction(catalog);
    if (catalog == AccountRequests::CATALOG_OPEN_ID_CHECK)
        openIdCheckReturn(AccountReply::read(value));
}

void OpenIdLoginViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    if (m_signOn.tHttpAsyncActionFailed(catalog, err))
        return;
    actionQueue()->removeFinishedAction(catalog);
    if (catalog == AccountRequests::CATALOG_OPEN_ID_CHECK)
        openIdCheckFailed(err);
}

// Retcode -2 means the identity has no member yet and leads to binding; 1 brings the member id and
// digest to sign on with. Other codes show an alert and load the page again for a new answer,
// whereas a request that failed outright leaves the page as it is.
void OpenIdLoginViewController::openIdCheckReturn(const AccountReply& reply)
{
    closeWaitingAlertView();
    if (reply.retcode == -2)
        return doRegister(reply.mpass);
    if (reply.retcode == 1) {
        m_account = reply.uid;
        m_password = reply.md5pass;
        return doSignin(m_account, m_password, 1);
    }
    showFailedAlert(kit::localized("openId_illegal_request"));
    loadOpenIdLoginWeb();
}

void OpenIdLoginViewController::openIdCheckFailed(const std::string& err)
{
    closeWaitingAlertView();
    showFailedAlert(err);
}

// Only mpass comes from the check's reply; the rest is read from the page's answer, with an absent
// key passed on as empty text. Two keys change name on the way: from_type=qq becomes openplat
// "qq", and make_openid becomes serverkey.
void OpenIdLoginViewController::doRegister(const std::string& mpass)
{
    auto bind = OpenIdBindViewController::create();
    bind->setLoginType(loginType());
    bind->setOpenIdMesDict({
        { "mpass", mpass },
        { "nickname", textOf(m_openIdMesDict, "nickname") },
        { "sex", textOf(m_openIdMesDict, "sex") },
        { "openid", textOf(m_openIdMesDict, "openid") },
        { "openplat", textOf(m_openIdMesDict, "from_type") },
        { "serverkey", textOf(m_openIdMesDict, "make_openid") },
    });
    if (auto navigation = navigationController())
        navigation->pushViewController(bind, true);
}

} // namespace zelmora
