/*
 * Shows a page in a web view and turns the commands the page sends into actions of the app. The
 * load callbacks drive the spinner and the title, while each load decision goes to PageBridge,
 * which is handed one handler per command. Jumps go on to PageBridge or to the app delegate's
 * services, purchases to the base class. A purchase bound for the engine is parked in the pending
 * members until the alert is answered, and while it is there it blocks a second one.
 */
#include "Promotion/ZMAdMobWebViewController.h"

#include "Parent/PageBridge.h"
#include "Connect/ServiceHosts.h"
#include "Extends/NSDictionary+Additions.h"
#include "Handoff/AppDelegateServices.h"
#include "Modal/ProductInfo.h"
#include "Parent/PurchaseHandoffs.h"
#include "Promotion/ZMAd.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/ValueConversions.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Device.h"
#include "kit/ui/NavigationController.h"

#include <cmath>

namespace zelmora {

namespace {

// The cancel button has index 0, so the first of the other titles has 1.
constexpr int kConfirmButton = 1;
// From this system version on the screen's edges stay clear of the bars.
constexpr double kEdgesUnderBarsUntil = 993;

} // namespace

std::shared_ptr<ZMAdMobWebViewController> ZMAdMobWebViewController::initWithRequest(kit::UrlRequest request)
{
    return std::make_shared<ZMAdMobWebViewController>(Private {}, std::move(request));
}

ZMAdMobWebViewController::ZMAdMobWebViewController(Private, kit::UrlRequest request)
    : m_request(std::move(request))
{
}

ZMAdMobWebViewController::~ZMAdMobWebViewController()
{
    // The web view exists only once loadView has run. The delegate is cleared before loading is
    // stopped, so that stopping cannot call back into a screen being destroyed.
    if (m_serviceWeb) {
        m_serviceWeb->setDelegate({});
        m_serviceWeb->stopLoading();
    }
}

void ZMAdMobWebViewController::loadView()
{
    ATViewController::loadView();
    m_serviceWeb = kit::ui::WebView::create(view()->bounds());
    m_serviceWeb->setBackgroundColor(kit::ui::Color::whiteColor());
    m_serviceWeb->setScalesPageToFit(true);
    m_serviceWeb->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth | kit::ui::AutoresizingMask::FlexibleHeight);
    m_serviceWeb->setDelegate(std::static_pointer_cast<kit::ui::WebViewDelegate>(sharedSelf<ZMAdMobWebViewController>()));
    view()->addSubview(m_serviceWeb);
    // Added after the web view so that it lies on top of it.
    m_activityView = kit::ui::ActivityIndicatorView::create(kit::ui::ActivityIndicatorViewStyle::Gray);
    m_activityView->setFrame({ 0, 0, 20, 20 });
    m_activityView->setCenter(view()->bounds().center());
    m_activityView->setHidesWhenStopped(true);
    view()->addSubview(m_activityView);
}

void ZMAdMobWebViewController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    // The fraction is dropped before comparing: 993.5 counts as 993 and leaves the edges alone,
    // 994 changes them.
    if (std::floor(kit::ui::foundationVersionNumber()) > kEdgesUnderBarsUntil)
        setEdgesForExtendedLayout(kit::ui::RectEdge::None);
    // Needs the web view that loadView has made.
    m_serviceWeb->loadRequest(m_request);
}

// The page

void ZMAdMobWebViewController::webViewDidStartLoad(kit::ui::WebView&)
{
    m_activityView->startAnimating();
}

void ZMAdMobWebViewController::webViewDidFinishLoad(kit::ui::WebView& webView)
{
    m_activityView->stopAnimating();
    // The title is asked for once the page has loaded; a page without one leaves the screen's
    // title as it was.
    std::string title = webView.stringByEvaluatingJavaScriptFromString("document.title");
    if (!title.empty())
        setTitle(title);
}

void ZMAdMobWebViewController::webViewDidFailLoadWithError(kit::ui::WebView&, const kit::Error&)
{
    m_activityView->stopAnimating();
}

bool ZMAdMobWebViewController::webViewShouldStartLoadWithRequest(kit::ui::WebView& webView,
    const kit::UrlRequest& request, kit::ui::WebViewNavigationType)
{
    return PageBridge::shouldLoad(webView, request, ServiceHosts::shared(),
        { { "jump", [this](const kit::Value& query) { processJumpInfo(query); } },
            { "buy", [this](const kit::Value& query) { processBuyInfo(query); } } });
}

// Commands

void ZMAdMobWebViewController::processJumpInfo(const kit::Value& query)
{
    // The mere presence of "action" selects the older form, even when "go" or "link" stand beside
    // it.
    if (kit::findValue(query, "action"))
        return processOldJumpInfo(query);
    auto keepAlive = sharedSelf<ZMAdMobWebViewController>(); // Popped below.
    PageBridge::followJump(query);
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(false);
}

void ZMAdMobWebViewController::processOldJumpInfo(const kit::Value& query)
{
    auto code = ZMAd::jumpCodeOfAction(getWholeStringValueForKey(query, "action", ""));
    // An action that names no screen is dropped without any notice to the page.
    if (!code)
        return;
    // The cast keeps the value, because jumpCodeOfAction caps codes at the largest signed 32-bit
    // number.
    if (auto services = AppDelegateServices::current())
        services->gotoView(int(*code), ZMAd::fileAndServiceName(query));
}

void ZMAdMobWebViewController::processBuyInfo(const kit::Value& query)
{
    auto product = std::make_shared<ProductInfo>();
    product->setAttributeWithDictionary(query);
    // The receiver is the one given through setToUid, or 0 when none was set; the query has no say
    // in it here.
    beginPagePurchase(std::move(product), 0, m_toUid);
}

// Buying

void ZMAdMobWebViewController::beginPagePurchase(std::shared_ptr<ProductInfo> product, int purchaseingTag, uint32_t toUid)
{
    // A null product ends here, since the route below is worked out from the product itself.
    if (!product)
        return;
    if (PurchaseHandoffs::routeFor(*product) == PurchaseHandoffs::Route::Engine)
        return confirmPurchase(std::move(product), purchaseingTag, toUid);
    beginPurchase(std::move(product), purchaseingTag, toUid);
}

void ZMAdMobWebViewController::confirmPurchase(std::shared_ptr<ProductInfo> product, int purchaseingTag, uint32_t toUid)
{
    if (m_pendingPurchase || purchaseingViewController())
        return; // One purchase at a time; the page asked again before the first was answered.
    // The member is shown the name, or the product id when there is no name, with the price if
    // known: name "Rose" and price "5" read "Rose (5)".
    std::string what = product->name.empty() ? product->productid : product->name;
    if (!product->price.empty())
        what += " (" + product->price + ")";
    // The alert's answer carries only a button index, so what is being bought, its tag and its
    // receiver must be stored before the alert is shown.
    m_pendingPurchase = std::move(product);
    m_pendingTag = purchaseingTag;
    m_pendingToUid = toUid;
    auto alert = kit::ui::AlertView::create(kit::localized("admob_buy_confirm_title"), what,
        std::static_pointer_cast<kit::ui::AlertViewDelegate>(sharedSelf<ZMAdMobWebViewController>()),
        kit::localized("cancel"), { kit::localized("admob_buy_confirm_ok") });
    alert->show();
}

void ZMAdMobWebViewController::clickedButtonAtIndex(kit::ui::AlertView&, int buttonIndex)
{
    // Moving the product out empties the pending slot whichever button was pressed. Cancelling
    // thus drops the purchase and lets the next one in, and a repeated answer would find nothing
    // to buy.
    auto product = std::move(m_pendingPurchase);
    if (product && buttonIndex == kConfirmButton)
        beginPurchase(std::move(product), m_pendingTag, m_pendingToUid);
}

} // namespace zelmora
