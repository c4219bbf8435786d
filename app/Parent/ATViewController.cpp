#include "Parent/ATViewController.h"

#include "Common/WaitingAlertViewController.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/FateSender.h"
#include "Handoff/ScreenOverlay.h"
#include "Modal/TimerManager.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/services/UsageStatistics.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/Device.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <utility>

namespace zelmora {

namespace {

bool isVersion7OrLater()
{
    return kit::ui::foundationVersionNumber() > kit::ui::FoundationVersionNumber6_1;
}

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

} // namespace

std::shared_ptr<ATViewController> ATViewController::create()
{
    return std::make_shared<ATViewController>();
}

ATViewController::ATViewController()
    : m_actionQueue(std::make_shared<HttpAsyncActionQueue>())
    , m_timerManager(TimerManager::create())
    , m_topOffSet(isVersion7OrLater() ? 20 : 0)
{
}

ATViewController::~ATViewController()
{
    m_timerManager->stopTimer();
    for (auto kind : { OverlayKind::Purchase, OverlayKind::Fate, OverlayKind::GiftIntercept }) {
        if (auto& running = m_overlays[index(kind)])
            running->clearScreenDelegate();
    }
}

void ATViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_tipViewCtr = WaitingAlertViewController::create();
    auto tipView = m_tipViewCtr->view();
    tipView->setFrame(view()->bounds());
    view()->addSubview(tipView);
    tipView->setHidden(true);
}

void ATViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    if (isVersion7OrLater())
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
    for (auto kind : { OverlayKind::Purchase, OverlayKind::Fate, OverlayKind::GiftIntercept }) {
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
    if (!eventId)
        return;
    kit::services::UsageStatistics::shared().event(*eventId, eventLabel.value_or(*eventId));
}

void ATViewController::statTrackerEvent(const std::optional<std::string>& eventLabel)
{
    statTrackerEvent(std::to_string(m_adTag), eventLabel);
}

void ATViewController::statTrackerEventAtModel(const std::optional<std::string>& eventLabel, unsigned atModel)
{
    statTrackerEvent(std::to_string(atModel), eventLabel);
}

void ATViewController::showWaitingAlertView(const std::optional<std::string>& text, unsigned type,
    double withCloseTime)
{
    auto tipView = m_tipViewCtr->view();
    view()->bringSubviewToFront(tipView);
    m_tipViewCtr->setMsgInfo(text, int(type));
    tipView->setHidden(false);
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
    bool noText = !text || text->empty();
    showWaitingAlertView(noText ? kit::localized("connect_loading") : *text, kTipWaiting, 0);
    if (queueIsEmpty())
        setNetworkActivity(true);
}

void ATViewController::closeWaitingAlertView()
{
    if (m_tipViewCtr)
        m_tipViewCtr->view()->setHidden(true);
    m_timerManager->stopTimer();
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
    return std::static_pointer_cast<THttpAsyncActionDelegate>(sharedSelf<ATViewController>());
}

unsigned ATViewController::createMailSrcWithEntrance(int entrance)
{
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
    const std::optional<std::string>& fateStatId, bool withoutAlert, const std::optional<std::string>& additionalParams,
    int entrance)
{
    statTrackerEvent(fateStatId, std::nullopt);
    auto sender = FateSender::make({ toSayHiUid, toSayHiCatalog, createMailSrcWithEntrance(entrance), withoutAlert,
        additionalParams.value_or(""), m_adTag,
        std::static_pointer_cast<FateDelegate>(sharedSelf<ATViewController>()) });
    if (!sender) {
        kit::log::warning("greeting: the sender is not part of this build");
        return;
    }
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

bool ATViewController::beginOverlay(OverlayKind kind, std::shared_ptr<ScreenOverlay> overlay)
{
    auto& slot = m_overlays[index(kind)];
    if (slot || !overlay)
        return false;
    slot = std::move(overlay);
    return true;
}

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
    if (application.isNetworkActivityIndicatorVisible() != on)
        application.setNetworkActivityIndicatorVisible(on);
}

} // namespace zelmora
