/*
 * Carries an OAuth 1.0 login from the service's authorization page to a stored access token.
 * viewDidLoad already reads the request token, so that token, its secret and the delegate have to
 * be set before the view loads. The web view then asks webViewShouldStartLoadWithRequest about
 * each load, and the first one in which verifierOf finds a verifier goes to exchangeVerifier. The
 * signed call runs on a worker and comes back on the main run loop in didGetAccessToken, which
 * stores the tokens before it pops the page and tells the delegate. m_exchanging spans the two and
 * keeps a second exchange from starting.
 */
#include "Promotion/QVerifyWebViewController.h"

#include "Common/AppSettings.h"
#include "Common/QLoadingView.h"
#include "Common/ShareData.h"
#include "Connect/NSURL+MQAdditions.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/DeviceInfo.h"
#include "Promotion/QWeiboRequests.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Log.h"
#include "kit/net/UrlEscaping.h"
#include "kit/services/OAuth1Client.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"

namespace zelmora {

namespace {

// Path and query play no part, so a load counts as the callback wherever on that origin it points.
// All three parts have to agree: the same host under another scheme or port is an ordinary page.
bool sameOrigin(const kit::Url& a, const kit::Url& b)
{
    return a.scheme() == b.scheme() && a.host() == b.host() && a.effectivePort() == b.effectivePort();
}

} // namespace

std::shared_ptr<QVerifyWebViewController> QVerifyWebViewController::create()
{
    return std::make_shared<QVerifyWebViewController>();
}

std::optional<std::string> QVerifyWebViewController::valueForKey(std::string_view key, std::string_view query)
{
    while (true) {
        auto end = query.find('&');
        // Without a further "&", end is npos and substr takes all that is left.
        std::string_view part = query.substr(0, end);
        auto equals = part.find('=');
        // A value holding a second "=" disqualifies its part and the search goes on: for
        // "k=a=b&k=c" and the key "k" the result is "c". A part such as "k=" does match and yields
        // an empty string, which verifierOf turns away.
        if (equals != std::string_view::npos && part.find('=', equals + 1) == std::string_view::npos
            && part.substr(0, equals) == key)
            return std::string(part.substr(equals + 1));
        if (end == std::string_view::npos)
            return std::nullopt;
        // The "&" was found inside query, so end + 1 is at most its length. A trailing "&" leaves
        // an empty rest, which matches nothing and ends the loop.
        query.remove_prefix(end + 1);
    }
}

void QVerifyWebViewController::viewDidLoad()
{
    auto root = view();
    m_webView = kit::ui::WebView::create(root->bounds());
    m_webView->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    m_webView->setDelegate(std::static_pointer_cast<kit::ui::WebViewDelegate>(sharedSelf<QVerifyWebViewController>()));
    root->addSubview(m_webView);
    // Added after the web view, so the spinner draws above the page.
    m_activityView = kit::ui::ActivityIndicatorView::create(kit::ui::ActivityIndicatorViewStyle::Gray);
    m_activityView->setFrame({ 142, 65, 20, 20 });
    m_activityView->setHidesWhenStopped(true);
    root->addSubview(m_activityView);
    auto address = kit::format("%@%@", QWeiboRequests::authorizePrefix(), m_oauthToken);
    m_webView->loadRequest(kit::UrlRequest(kit::Url::parse(address)));
}

std::optional<std::string> QVerifyWebViewController::verifierOf(const kit::UrlRequest& request) const
{
    auto callback = kit::Url::parse(AppSettings::shared().oauth1CallbackUrl);
    // Both addresses and the query are checked before they are dereferenced here and below. If the
    // configured callback address does not parse, no load is taken for the callback.
    if (!request.url || !callback || !sameOrigin(*request.url, *callback) || !request.url->query())
        return std::nullopt;
    auto written = valueForKey("oauth_verifier", *request.url->query());
    // Decoded once here: the signature escapes it again, and a "+" is the service's own character.
    auto verifier = written ? kit::url::unescape(*written) : std::nullopt;
    if (!verifier || verifier->empty())
        return std::nullopt;
    return verifier;
}

bool QVerifyWebViewController::webViewShouldStartLoadWithRequest(kit::ui::WebView& webView,
    const kit::UrlRequest& request, kit::ui::WebViewNavigationType)
{
    auto verifier = verifierOf(request);
    if (!verifier)
        return true;
    // The callback address itself is never opened; it serves only to carry the verifier back.
    webView.stopLoading();
    exchangeVerifier(*verifier);
    return false;
}

void QVerifyWebViewController::exchangeVerifier(const std::string& verifier)
{
    // The page may start another callback load while the call is running. Dropping it keeps one
    // reply to one store, one pop and one message to the delegate.
    if (m_exchanging)
        return;
    m_exchanging = true;
    QLoadingView::showDefaultLoadingView();
    auto url = QWeiboRequests::accessTokenUrl();
    auto credentials = QWeiboRequests::withToken(m_oauthToken, m_oauthTokenSecret);
    // The call works on copies of the address, credentials and verifier, so the worker touches no
    // member of the page.
    QWeiboRequests::tokenCallInBackground(
        [url, credentials, verifier]() -> kit::Result<std::string> {
            if (!url)
                return kit::makeError("no access-token address");
            return kit::services::OAuth1Client::accessToken(*url, credentials, verifier);
        },
        [weak = weakSelf<QVerifyWebViewController>()](kit::Result<std::string> reply) {
            if (auto self = weak.lock())
                self->didGetAccessToken(reply);
        });
}

void QVerifyWebViewController::didGetAccessToken(const kit::Result<std::string>& reply)
{
    auto keepAlive = sharedSelf<QVerifyWebViewController>(); // Popped below.
    m_exchanging = false;
    QLoadingView::hideWithAnimated(true);
    if (reply.isError())
        kit::log::warning("microblog: the access-token call failed: " + reply.error().message);
    // A reply without tokens stores empty values, so the next share authorizes again.
    auto fields = parseURLQueryString(reply.isError() ? std::string() : reply.value());
    // The tokens are written before the delegate hears of them, so it finds the new values in
    // DeviceInfo. It is told after a failed call too, with both values stored empty.
    auto& device = *ShareData::sharedInstance().deviceInfo();
    device.QQTokenKey = getWholeStringValueForKey(fields, "oauth_token", "");
    device.QQTokenSecret = getWholeStringValueForKey(fields, "oauth_token_secret", "");
    device.saveDefaultQQKey();
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(false);
    if (auto delegate = m_delegate.lock())
        delegate->qweiboDidLogin();
}

void QVerifyWebViewController::setLoading(bool loading)
{
    if (loading)
        m_activityView->startAnimating();
    else
        m_activityView->stopAnimating();
    kit::ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(loading);
}

void QVerifyWebViewController::webViewDidStartLoad(kit::ui::WebView&) { setLoading(true); }

void QVerifyWebViewController::webViewDidFinishLoad(kit::ui::WebView&) { setLoading(false); }

void QVerifyWebViewController::webViewDidFailLoadWithError(kit::ui::WebView&, const kit::Error&) { setLoading(false); }

} // namespace zelmora
