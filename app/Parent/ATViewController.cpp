/*
 * Gives every screen built on it a tip box, a request queue, page jumps and overlays for
 * greetings, purchases and gifts. Each kind of overlay has one slot in m_overlays: beginOverlay
 * fills it, the overlay's report comes back through a delegate method, and dropOverlay frees it
 * for the next. Purchases are first routed by product, and only those left for the engine become
 * an overlay; the others push a page. The tip box, its closing timer and the network indicator are
 * tied together by closeWaitingAlertView, which also looks at the queue.
 */
#include "Parent/ATViewController.h"

#include "Common/AppColors.h"
#include "Common/JumpCodes.h"
#include "Common/ShareData.h"
#include "Common/WaitingAlertViewController.h"
#include "Common/ZMActionSheet.h"
#include "Common/ZMAlertView.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/FateSender.h"
#include "Handoff/GiftIntercept.h"
#include "Handoff/GiftShow.h"
#include "Handoff/PurchaseEngine.h"
#include "Handoff/ScreenOverlay.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/DeviceInfo.h"
#include "Modal/Gift.h"
#include "Modal/InterceptProducts.h"
#include "Modal/ProductInfo.h"
#include "Modal/TimerManager.h"
#include "Modal/UserInfo.h"
#include "Parent/PurchaseHandoffs.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Notice.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"
#include "kit/media/Image.h"
#include "kit/services/UsageStatistics.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/Device.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <utility>

namespace zelmora {

namespace {

void askNavigationBarStyle(int style)
{
    if (auto services = AppDelegateServices::current())
        services->setNavigationBarStyle(style);
}

// Overlays lie over the application delegate's window; without one (a screen run on its own) the
// overlay works all the same, only unseen.
void layOverWindow(const std::shared_ptr<kit::ui::View>& overlayView)
{
    auto delegate = kit::ui::Application::sharedApplication().delegate();
    if (auto window = delegate ? delegate->window() : nullptr)
        window->addSubview(overlayView);
}

bool atMemberIsMan()
{
    auto member = ShareData::sharedInstance().curUserInfo();
    // With no current member the answer is true, so callers need no case of their own for it.
    return !member || member->isMan();
}

int32_t productIdOf(const ProductInfo& product)
{
    // Parsed wide and then narrowed: 2147483647 passes, while 2147483648, zero and negative
    // numbers all become 0 instead of wrapping.
    long long id = kit::longLongValueOfText(product.zmpid);
    return id > 0 && id <= INT32_MAX ? int32_t(id) : 0;
}

// The gift show's bar, hidden but styled as every carrier of the system is.
void styleGiftShowBar(kit::ui::NavigationBar& bar)
{
    // From version 7 on the bar takes a tint colour; earlier ones get a background image and a
    // different button tint.
    if (kit::ui::isVersion7OrLater()) {
        bar.setBarTintColor(AppColors::pink());
        bar.setTintColor(kit::ui::Color::whiteColor());
        return;
    }
    bar.setBackgroundImage(kit::ui::Image::imageNamed("nav_bg"));
    bar.setTintColor(kit::ui::Color::rgb255(245, 117, 146));
}

} // namespace

std::shared_ptr<ATViewController> ATViewController::create()
{
    return std::make_shared<ATViewController>();
}

ATViewController::ATViewController()
    : m_actionQueue(std::make_shared<HttpAsyncActionQueue>())
    , m_timerManager(TimerManager::create())
    , m_topOffSet(kit::ui::isVersion7OrLater() ? 20 : 0)
{
}

ATViewController::~ATViewController()
{
    // Stopped first, so the closing timer cannot fire into a screen being destroyed. The overlays
    // below then lose their delegate, as one held elsewhere may outlive this screen.
    m_timerManager->stopTimer();
    for (auto kind : { OverlayKind::Purchase, OverlayKind::Fate, OverlayKind::GiftIntercept }) {
        if (auto& running = m_overlays[index(kind)])
            running->clearScreenDelegate();
    }
}

void ATViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // The tip box is made once and kept hidden; showWaitingAlertView only fills it and brings it
    // forward.
    m_tipViewCtr = WaitingAlertViewController::create();
    auto tipView = m_tipViewCtr->view();
    tipView->setFrame(view()->bounds());
    view()->addSubview(tipView);
    tipView->setHidden(true);
}

void ATViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (kit::ui::isVersion7OrLater())
        askNavigationBarStyle(1);
}

void ATViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    kit::services::UsageStatistics::shared().beginLogPageView(title());
}

void ATViewController::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    auto keepAlive = sharedSelf<ATViewController>(); // A cancelled overlay reports back at once.
    // A running gift show is not in this list, so it goes on when the screen disappears.
    for (auto kind : { OverlayKind::Purchase, OverlayKind::Fate, OverlayKind::GiftIntercept }) {
        // Copied, not referenced: the report may empty the slot through dropOverlay while the
        // overlay is still inside this call.
        if (auto running = m_overlays[index(kind)])
            running->cancelForDisappearingScreen();
    }
}

void ATViewController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    kit::services::UsageStatistics::shared().endLogPageView(title());
}

void ATViewController::pickPhotoFrom(int)
{
    askNavigationBarStyle(2);
}

void ATViewController::statTrackerEvent(const std::optional<std::string>& eventId,
    const std::optional<std::string>& eventLabel)
{
    // Without an id nothing is logged. Without a label the id stands in for it, so id "12" alone
    // is logged as "12" with label "12".
    if (!eventId)
        return;
    kit::services::UsageStatistics::shared().event(*eventId, eventLabel.value_or(*eventId));
}

void ATViewController::statTrackerEvent(const std::optional<std::string>& eventLabel)
{
    // Events without an id of their own are counted under the screen's m_adTag, written as text.
    statTrackerEvent(std::to_string(m_adTag), eventLabel);
}

void ATViewController::statTrackerEventAtModel(const std::optional<std::string>& eventLabel, unsigned atModel)
{
    statTrackerEvent(std::to_string(atModel), eventLabel);
}

void ATViewController::showWaitingAlertView(const std::optional<std::string>& text, TipType type, double withCloseTime)
{
    auto root = view(); // Loads the view, and with it the tip box, when a request ends before the screen shows.
    if (!m_tipViewCtr)
        return;
    auto tipView = m_tipViewCtr->view();
    // Views added after viewDidLoad would otherwise lie over the box.
    root->bringSubviewToFront(tipView);
    m_tipViewCtr->setMsgInfo(text, type);
    tipView->setHidden(false);
    // A time of 0 leaves the box up until someone calls closeWaitingAlertView, as showWaitingView
    // does; the alerts pass kAlertCloseTime and close by themselves.
    if (withCloseTime > 0) {
        m_timerManager->startTimerWithTimeInterval(withCloseTime, sharedSelf<ATViewController>(),
            &ATViewController::closeWaitingAlertView, false);
    }
}

void ATViewController::showFailedAlert(const std::optional<std::string>& text)
{
    showWaitingAlertView(text, kTipWarning, kAlertCloseTime);
}

void ATViewController::showSucessAlert(const std::optional<std::string>& text)
{
    showWaitingAlertView(text, kTipOK, kAlertCloseTime);
}

void ATViewController::showWaitingView(const std::optional<std::string>& text)
{
    // A missing text and an empty one are treated alike: both give the standard loading text.
    bool noText = !text || text->empty();
    showWaitingAlertView(noText ? kit::localized("connect_loading") : *text, kTipWaiting, 0);
    if (queueIsEmpty())
        setNetworkActivity(true);
}

void ATViewController::closeWaitingAlertView()
{
    if (m_tipViewCtr)
        m_tipViewCtr->view()->setHidden(true);
    // A box closed early may still have its timer running, which would then hide the next tip too
    // soon.
    m_timerManager->stopTimer();
    // Hiding the box does not mean the traffic is over: while the queue holds an action the
    // indicator stays as it is.
    if (queueIsEmpty())
        setNetworkActivity(false);
}

void ATViewController::startWaitingProcess()
{
    setNetworkActivity(true);
}

void ATViewController::stopWaitingProcess()
{
    if (queueIsEmpty())
        setNetworkActivity(false);
}

void ATViewController::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value&)
{
    m_actionQueue->removeFinishedAction(catalog);
}

void ATViewController::tHttpAsyncActionFailed(uint32_t catalog, const std::string& err)
{
    // Removed before the alert goes up, so that this action no longer counts when the alert's
    // timer runs closeWaitingAlertView and the queue is asked whether it is empty.
    m_actionQueue->removeFinishedAction(catalog);
    showFailedAlert(err);
}

void ATViewController::cancelAllActions()
{
    m_actionQueue->stopAllActions();
    closeWaitingAlertView();
}

std::weak_ptr<THttpAsyncActionDelegate> ATViewController::actionDelegate()
{
    // Needs the screen to be owned by a shared_ptr; the weak result lets a request outlast the
    // screen without keeping it alive.
    return std::static_pointer_cast<THttpAsyncActionDelegate>(sharedSelf<ATViewController>());
}

unsigned ATViewController::createMailSrcWithEntrance(int entrance)
{
    // The two numberings do not run in step (entrance 1 gives 3, entrance 2 gives 2), so an
    // entrance cannot be passed on as it is. 512 to 514 share one source, and an entrance not
    // listed gives 0.
    switch (entrance) {
    case 0: // Match home.
        return 1;
    case 1: // Mail home.
        return 3;
    case 2: // Search.
        return 2;
    case 10: // Welcome page.
        return 4;
    case 512:
    case 513:
    case 514:
        return 5;
    default:
        return 0;
    }
}

void ATViewController::beginSendFate(uint32_t toSayHiUid, uint32_t toSayHiCatalog,
    const std::optional<std::string>& fateStatId, bool withoutAlert, const ParameterList& additionalParams,
    int entrance)
{
    // Logged before the sender is made, so the tap counts even when no greeting can be started.
    statTrackerEvent(fateStatId, std::nullopt);
    auto sender = FateSender::make({ toSayHiUid, toSayHiCatalog, createMailSrcWithEntrance(entrance), withoutAlert,
        additionalParams, m_adTag, std::static_pointer_cast<FateDelegate>(sharedSelf<ATViewController>()) });
    if (!sender) {
        kit::log::notice("greeting: the sender is not part of this build");
        return;
    }
    // While another greeting holds the slot this one is refused: its view is not shown, and this
    // function's reference to the sender ends on return.
    if (beginOverlay(OverlayKind::Fate, sender))
        layOverWindow(sender->senderView());
}

void ATViewController::sendFateSuccessed(FateSender&, uint32_t, uint32_t)
{
    dropOverlay(OverlayKind::Fate);
}

void ATViewController::sendFateFailed(FateSender&, uint32_t, uint32_t, const std::string&, int)
{
    dropOverlay(OverlayKind::Fate);
}

// Buying

void ATViewController::beginPurchase(std::shared_ptr<ProductInfo> product, int purchaseingTag, uint32_t toUid)
{
    if (!product)
        return;
    // The id serves as the label too; an empty id logs nothing.
    if (!product->statisticsid.empty())
        statTrackerEvent(product->statisticsid, product->statisticsid);
    // Three of the routes end in a page and return here. Only the engine route goes on to the
    // overlay below.
    switch (PurchaseHandoffs::routeFor(*product)) {
    case PurchaseHandoffs::Route::GiftPack: {
        ScreenRequest request("GiftPackViewController");
        request.productId = productIdOf(*product);
        request.gift = std::make_shared<Gift>();
        // The gift is filled from the product, so the pack's page gets both the product's number
        // and a gift to show.
        request.gift->setAttributeWithProduct(*product);
        request.memberId = toUid;
        return pushRegisteredScreen(std::move(request));
    }
    case PurchaseHandoffs::Route::AdPage:
        return gotoAdMob(product->url, toUid);
    case PurchaseHandoffs::Route::BuyCenter:
        return gotoBuyCenter();
    case PurchaseHandoffs::Route::Engine:
        break;
    }
    // A purchase already under way keeps its place and its report; the second is not started.
    if (purchaseingViewController())
        return;
    // The product is moved into the engine's request and the local pointer is null from here on,
    // so anything that reads it has to come before this line.
    auto engine = PurchaseEngine::make({ std::move(product), purchaseingTag, toUid,
        std::static_pointer_cast<PurchaseDelegate>(sharedSelf<ATViewController>()) });
    if (!engine) {
        kit::log::notice("purchase: the purchase engine is not part of this build");
        return;
    }
    // The result is not tested because the check above has already turned away a second purchase.
    beginOverlay(OverlayKind::Purchase, engine);
    layOverWindow(engine->purchaseView());
}

void ATViewController::purchasePreferential(const std::optional<std::string>& statisticsId)
{
    purchaseOffer("preferential", "preferential.3", PurchaseEngine::kPreferentialTag, statisticsId);
}

void ATViewController::purchaseDiamond(const std::optional<std::string>& statisticsId)
{
    purchaseOffer("diamond", "diamond.30", PurchaseEngine::kDiamondTag, statisticsId);
}

void ATViewController::purchaseOffer(const char* type, const char* suffix, int tag,
    const std::optional<std::string>& statisticsId)
{
    const auto& device = *ShareData::sharedInstance().deviceInfo();
    // Outside a store channel there is no store product to build, so the buy centre is opened and
    // gotoBuyCenter picks the page for the channel.
    if (!PurchaseHandoffs::isStoreChannel(device.channelID))
        return gotoBuyCenter();
    auto product = std::make_shared<ProductInfo>();
    product->type = type;
    // A missing statistics id becomes an empty one, which beginPurchase takes as nothing to log.
    product->statisticsid = statisticsId.value_or("");
    // The store id is made from the client id and the suffix; when none can be made the field is
    // left empty.
    product->productid = PurchaseHandoffs::storeProductId(device.clientID, suffix).value_or("");
    beginPurchase(std::move(product), tag, 0);
}

void ATViewController::popupProductsToBuyFor(const std::string& key, uint32_t toUid)
{
    const auto& intercepts = InterceptProducts::shared();
    auto products = intercepts.interceptProDict().find(key);
    // A key with no products gets an alert leading to the buy centre in place of an empty sheet.
    if (products == intercepts.interceptProDict().end())
        return notifyToGotoBuyCenter();
    // The sheet may outlast the screen, so its handler holds the screen weakly. The chosen product
    // is copied, because beginPurchase wants a shared one of its own and the sheet lends only a
    // reference.
    auto sheet = PurchaseHandoffs::productSheet(products->second, intercepts.interceptTipDict(), key, atMemberIsMan(),
        [weak = weakSelf<ATViewController>(), toUid](const ProductInfo& chosen) {
            if (auto self = weak.lock())
                self->beginPurchase(std::make_shared<ProductInfo>(chosen), 0, toUid);
        });
    sheet->show();
}

void ATViewController::notifyToGotoBuyCenter()
{
    auto alert = ZMAlertView::paidActionAlert(kit::localized("send_mail_-8"), atMemberIsMan());
    alert->addButtonWithTitle(kit::localized("ok"), kit::ui::ModalAlertButtonType::Destructive,
        [weak = weakSelf<ATViewController>()](kit::ui::ModalAlertView&) {
            // Locked once for the whole handler, so the screen cannot go away between the push and
            // the change to the bar.
            auto self = weak.lock();
            if (!self)
                return;
            self->gotoBuyCenter();
            // Done whether or not gotoBuyCenter pushed a page.
            if (auto navigation = self->navigationController())
                navigation->setNavigationBarHidden(false, true);
        });
    alert->addButtonWithTitle(kit::localized("cancel"), kit::ui::ModalAlertButtonType::Cancel, nullptr);
    alert->show();
}

void ATViewController::purchaseSuccessed(PurchaseEngine&, std::shared_ptr<ProductInfo>)
{
    dropOverlay(OverlayKind::Purchase);
}

void ATViewController::purchaseFailed(PurchaseEngine&, std::shared_ptr<ProductInfo>, const std::string&)
{
    dropOverlay(OverlayKind::Purchase);
}

void ATViewController::purchaseJump(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product)
{
    // The product's own page is opened only when it has a url and its flag is 1; a missing product
    // or any other flag leads to the buy centre.
    if (product && !product->url.empty() && product->flag == 1)
        gotoAdMob(product->url, engine.toUid());
    else
        gotoBuyCenter();
    // Dropped last, since the slot may hold the engine that toUid was just read from.
    dropOverlay(OverlayKind::Purchase);
}

void ATViewController::purchaseSended(PurchaseEngine&, std::shared_ptr<ProductInfo>)
{
    dropOverlay(OverlayKind::Purchase);
}

// Pages

void ATViewController::pushRegisteredScreen(ScreenRequest request)
{
    auto navigation = navigationController();
    auto screen = ScreenRegistry::shared().makeScreen(request);
    if (!screen)
        return; // The registry has told why.
    // The screen has been built by now, but without a navigation controller it is let go again and
    // only the log tells of it.
    if (!navigation) {
        kit::log::notice("hand-off: " + request.screen + " has no navigation to go on");
        return;
    }
    navigation->pushViewController(std::move(screen), true);
}

void ATViewController::gotoBuyCenter()
{
    // The channel is asked first, so a screen outside the store channels gets the service centre
    // whatever its m_adTag.
    if (!PurchaseHandoffs::isStoreChannel(ShareData::sharedInstance().deviceInfo()->channelID))
        return pushRegisteredScreen(ScreenRequest("ServiceCenterViewController"));
    // The buy centre itself does not push a second copy of its page.
    if (m_adTag == static_cast<int32_t>(JumpCode::BuyCentre))
        return;
    pushRegisteredScreen(ScreenRequest("PurchaseViewController"));
}

void ATViewController::gotoExchangeServiceCenter()
{
    pushRegisteredScreen(ScreenRequest("ServiceExchangeViewController"));
}

void ATViewController::gotoAccountCenter()
{
    pushRegisteredScreen(ScreenRequest("AccountViewController"));
}

void ATViewController::gotoGiftStore(uint32_t toUid)
{
    ScreenRequest request("GiftStoreViewController");
    request.memberId = toUid;
    pushRegisteredScreen(std::move(request));
}

void ATViewController::gotoAdMob(const std::string& url, uint32_t toUid)
{
    ScreenRequest request("ZMAdMobWebViewController");
    request.url = url;
    request.memberId = toUid;
    pushRegisteredScreen(std::move(request));
    // The web page needs its bar even when the screen below had hidden it; this runs whether or
    // not the push above succeeded.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(false, true);
}

// Gifts

void ATViewController::showGift(std::shared_ptr<Gift> gift, int giftShowViewType, uint32_t sendUid)
{
    // One gift show at a time: a second request is dropped, not queued.
    if (giftShowNavController())
        return;
    auto show = GiftShow::make({ std::move(gift), giftShowViewType, sendUid,
        std::static_pointer_cast<GiftShowViewControllerDelegate>(sharedSelf<ATViewController>()) });
    if (!show) {
        kit::log::notice("hand-off: the gift show is not part of this build");
        return;
    }
    // The show runs in a navigation controller of its own, apart from the screen's, so its pages
    // do not land on the screen's stack.
    auto navigation = kit::ui::NavigationController::create(show->giftShowController());
    navigation->setNavigationBarHidden(true);
    styleGiftShowBar(*navigation->navigationBar());
    beginOverlay(OverlayKind::GiftShow, show);
    // Kept in a member because the window is given only the view; with the local pointer alone,
    // this function's hold on the controller would end on return.
    m_giftShowNavigation = navigation;
    layOverWindow(navigation->view());
}

void ATViewController::showGiftIntercept(uint32_t sendUid)
{
    if (giftInterceptViewController())
        return;
    auto intercept = GiftIntercept::make(
        { sendUid, std::static_pointer_cast<GiftInterceptViewControllerDelegate>(sharedSelf<ATViewController>()) });
    if (!intercept) {
        kit::log::notice("hand-off: the gift offer is not part of this build");
        return;
    }
    beginOverlay(OverlayKind::GiftIntercept, intercept);
    layOverWindow(intercept->interceptView());
}

void ATViewController::giftShowViewControllerDealGiftSuccessed(GiftShow&, std::shared_ptr<Gift>)
{
    // Both are let go, whether the gift succeeded or failed: a slot left filled would make
    // beginOverlay refuse the next show.
    m_giftShowNavigation.reset();
    dropOverlay(OverlayKind::GiftShow);
}

void ATViewController::giftShowViewControllerDealGiftFailed(GiftShow&, std::shared_ptr<Gift>, const std::string&)
{
    m_giftShowNavigation.reset();
    dropOverlay(OverlayKind::GiftShow);
}

void ATViewController::giftInterceptViewControllerDone(GiftIntercept& intercept)
{
    // The argument may be owned by the slot alone, and the pushes and the purchase below run other
    // code that could empty it. This reference keeps the offer valid to the end.
    auto keepAlive = overlay(OverlayKind::GiftIntercept);
    // Read once up front, since every branch that acts on the choice passes it on as the receiver.
    uint32_t sendUid = intercept.sendUid();
    switch (intercept.giftInterceptType()) {
    case GiftIntercept::kGiftStore:
        gotoGiftStore(sendUid);
        break;
    case GiftIntercept::kOwnGifts: {
        // The owned gifts travel with the screen the registry builds for the receiver.
        ScreenRequest request("GiftAccountViewController");
        request.memberId = sendUid;
        request.giftTypes = intercept.accountArray();
        pushRegisteredScreen(std::move(request));
        break;
    }
    case GiftIntercept::kProduct:
    case GiftIntercept::kOtherProduct: {
        const auto& offered = InterceptProducts::shared().interceptProDict();
        auto gifts = offered.find("gift");
        // A negative index turns into a huge unsigned one, and the test below also asks for the
        // sign outright. With three gifts, 0 to 2 start a purchase, while 3 or -1 buy nothing.
        auto index = size_t(intercept.productIndex());
        if (gifts != offered.end() && intercept.productIndex() >= 0 && index < gifts->second.size())
            beginPurchase(gifts->second[index], 0, sendUid);
        break;
    }
    default:
        break;
    }
    // Reached from every branch, so the offer closes even when the choice led nowhere.
    dropOverlay(OverlayKind::GiftIntercept);
}

bool ATViewController::beginOverlay(OverlayKind kind, std::shared_ptr<ScreenOverlay> overlay)
{
    auto& slot = m_overlays[index(kind)];
    // The overlay already running wins. A refused one is not stored, and the false result tells
    // the caller not to show its view.
    if (slot || !overlay)
        return false;
    slot = std::move(overlay);
    return true;
}

// The slot is emptied at once and this reference to the overlay ends only on return, so code run
// by its destruction already finds the slot free.
void ATViewController::dropOverlay(OverlayKind kind)
{
    // Kept alive to the end of this call: the overlay may be the caller.
    auto dropped = std::exchange(m_overlays[index(kind)], nullptr);
}

bool ATViewController::queueIsEmpty() const
{
    return m_actionQueue->dicActions().empty();
}

void ATViewController::setNetworkActivity(bool on)
{
    auto& application = kit::ui::Application::sharedApplication();
    // Set only on a change, so repeated calls with the same value leave the application untouched.
    if (application.isNetworkActivityIndicatorVisible() != on)
        application.setNetworkActivityIndicatorVisible(on);
}

} // namespace zelmora
