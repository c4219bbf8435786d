#pragma once

// The base of nearly every screen. It gives a screen its own request queue (the screen is the
// delegate of each request it queues; the base callbacks remove the finished request, and a
// failure shows its text), a centred tip box for waiting, success and failure notices (success and
// failure close by themselves after two seconds on the screen's one close timer), page and event
// statistics, the screen code `adTag`, and the slots of the overlays that the purchase, gift and
// greeting hand-offs lay over the window.
//
// The network-activity indicator rule: showing the waiting notice or starting a waiting process
// turns it on; closing the notice or stopping the process turns it off only while the screen's
// queue holds no request, so overlapping requests keep it on until the last one is handled.
//
// Ownership: the screen owns its queue, its close timer, its tip box and the overlays it runs;
// requests and overlays report back through weak links.

#include "Common/TipType.h"
#include "Connect/ParameterList.h"
#include "Connect/THttpAsyncActionDelegate.h"
#include "Handoff/FateDelegate.h"
#include "Handoff/GiftInterceptViewControllerDelegate.h"
#include "Handoff/GiftShowViewControllerDelegate.h"
#include "Handoff/PurchaseDelegate.h"

#include "Handoff/ScreenRequest.h"

#include "kit/ui/ViewController.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kit::ui {
class NavigationController;
}

namespace zelmora {

class Gift;
class HttpAsyncActionQueue;
class ProductInfo;
class ScreenOverlay;
class TimerManager;
class WaitingAlertViewController;

class ATViewController : public kit::ui::ViewController, public THttpAsyncActionDelegate, public FateDelegate,
                         public PurchaseDelegate, public GiftShowViewControllerDelegate,
                         public GiftInterceptViewControllerDelegate {
public:
    static constexpr int32_t kDefaultAdTag = 10000;
    static constexpr double kAlertCloseTime = 2.0;
    // The tip box types by the names the screens use.
    static constexpr TipType kTipWarning = TipType::Warning;
    static constexpr TipType kTipOK = TipType::OK;
    static constexpr TipType kTipWaiting = TipType::Spinner;

    enum class OverlayKind { Purchase, Fate, GiftShow, GiftIntercept };

    static std::shared_ptr<ATViewController> create();
    ATViewController();
    ~ATViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // Screens that pick photos override it; the base only darkens the status-bar text.
    virtual void pickPhotoFrom(int source);

    // Statistics. An event without id is not logged; a missing label is the id.
    void statTrackerEvent(const std::optional<std::string>& eventId, const std::optional<std::string>& eventLabel);
    // Under the screen's `adTag`.
    void statTrackerEvent(const std::optional<std::string>& eventLabel);
    void statTrackerEventAtModel(const std::optional<std::string>& eventLabel, unsigned atModel);

    // Tip box. A close time above 0 (re)starts the close timer; a pending close stays in force otherwise.
    virtual void showWaitingAlertView(const std::optional<std::string>& text, TipType type, double withCloseTime);
    void showFailedAlert(const std::optional<std::string>& text);
    void showSucessAlert(const std::optional<std::string>& text);
    // The spinner until closed; no text means the "connect_loading" text.
    void showWaitingView(const std::optional<std::string>& text);
    virtual void closeWaitingAlertView();
    void startWaitingProcess();
    void stopWaitingProcess();

    // Requests. Subclasses dispatch on the catalog and call these first.
    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override;
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override;
    // Stops and forgets every request, then closes the tip box. Subclasses call it when they go
    // away and before they reload their data.
    virtual void cancelAllActions();
    // This screen as the weak delegate its requests report to.
    std::weak_ptr<THttpAsyncActionDelegate> actionDelegate();

    // The mail source (`src`) that greeting and mail requests carry for an entrance code.
    static unsigned createMailSrcWithEntrance(int entrance);

    // Greets a member through the sender laid over the window (logging `fateStatId` first when
    // given); the outcome comes back to sendFateSuccessed() or sendFateFailed(). Refused while a
    // greeting of this screen is still under way.
    void beginSendFate(uint32_t toSayHiUid, uint32_t toSayHiCatalog, const std::optional<std::string>& fateStatId,
        bool withoutAlert, const ParameterList& additionalParams, int entrance);
    // The base only lets go of the sender; screens that react call it too.
    void sendFateSuccessed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog) override;
    void sendFateFailed(FateSender& sender, uint32_t toSayHiUid, uint32_t toSayHiCatalog, const std::string& error,
        int retcode) override;

    // Buying. A product goes, in this order: a gift pack to its page, a product with an address and
    // flag 1 to that page, any other flag but 0 and 2 to the buy centre, the rest to the purchase
    // engine laid over the window (refused while a purchase of this screen is still under way).
    void beginPurchase(std::shared_ptr<ProductInfo> product, int purchaseingTag, uint32_t toUid);
    // The two offers bought by name; outside the store channels, the buy centre.
    void purchasePreferential(const std::optional<std::string>& statisticsId);
    void purchaseDiamond(const std::optional<std::string>& statisticsId);
    // The sheet of the products offered where an action lacks stamps or a service; without products
    // for the key, the question whether to visit the buy centre.
    void popupProductsToBuyFor(const std::string& key, uint32_t toUid);
    void notifyToGotoBuyCenter();
    // The engine's reports: the base lets go of the engine; a jump opens its page first.
    void purchaseSuccessed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override;
    void purchaseFailed(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product, const std::string& error) override;
    void purchaseJump(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override;
    void purchaseSended(PurchaseEngine& engine, std::shared_ptr<ProductInfo> product) override;

    // Pages, pushed onto this screen's navigation.
    void gotoBuyCenter();
    void gotoExchangeServiceCenter();
    void gotoAccountCenter();
    void gotoGiftStore(uint32_t toUid);
    void gotoAdMob(const std::string& url, uint32_t toUid);

    // Gifts laid over the window; a second while one is up is ignored.
    void showGift(std::shared_ptr<Gift> gift, int giftShowViewType, uint32_t sendUid);
    void showGiftIntercept(uint32_t sendUid);
    void giftShowViewControllerDealGiftSuccessed(GiftShow& show, std::shared_ptr<Gift> gift) override;
    void giftShowViewControllerDealGiftFailed(GiftShow& show, std::shared_ptr<Gift> gift, const std::string& error) override;
    void giftInterceptViewControllerDone(GiftIntercept& intercept) override;

    // Overlays: at most one of each kind runs; a second start while one runs is refused and the
    // first keeps its place. Answers whether the overlay was taken.
    bool beginOverlay(OverlayKind kind, std::shared_ptr<ScreenOverlay> overlay);
    // The overlay reported back (or was cancelled): the slot is free again.
    void dropOverlay(OverlayKind kind);
    const std::shared_ptr<ScreenOverlay>& overlay(OverlayKind kind) const { return m_overlays[index(kind)]; }
    const std::shared_ptr<ScreenOverlay>& purchaseingViewController() const { return overlay(OverlayKind::Purchase); }
    const std::shared_ptr<ScreenOverlay>& giftShowNavController() const { return overlay(OverlayKind::GiftShow); }
    const std::shared_ptr<ScreenOverlay>& giftInterceptViewController() const
    {
        return overlay(OverlayKind::GiftIntercept);
    }

    const std::shared_ptr<WaitingAlertViewController>& tipViewCtr() const { return m_tipViewCtr; }
    const std::shared_ptr<HttpAsyncActionQueue>& actionQueue() const { return m_actionQueue; }
    int32_t adTag() const { return m_adTag; }
    void setAdTag(int32_t tag) { m_adTag = tag; }
    const std::shared_ptr<TimerManager>& timerManager() const { return m_timerManager; }
    float topOffSet() const { return m_topOffSet; }

protected:
    // Pushes the registry's screen for `request`; a screen not in this build opens nothing.
    void pushRegisteredScreen(ScreenRequest request);

private:
    static size_t index(OverlayKind kind) { return size_t(kind); }
    bool queueIsEmpty() const;
    void setNetworkActivity(bool on);
    void purchaseOffer(const char* type, const char* suffix, int tag, const std::optional<std::string>& statisticsId);

    std::shared_ptr<WaitingAlertViewController> m_tipViewCtr;
    std::shared_ptr<HttpAsyncActionQueue> m_actionQueue;
    int32_t m_adTag = kDefaultAdTag;
    std::shared_ptr<TimerManager> m_timerManager;
    float m_topOffSet = 0;
    std::array<std::shared_ptr<ScreenOverlay>, 4> m_overlays;
    std::shared_ptr<kit::ui::NavigationController> m_giftShowNavigation; // Carries the gift show over the window.
};

} // namespace zelmora
