/*
 * Runs the pull cycle of one ad position: startRequest queues the list request and arms a timer
 * that calls it again, so each round sets up the next. Replies arrive in the action callbacks,
 * where the catalog number tells a list reply from a click report. Only a list reply changes the
 * ads and reaches the delegate.
 */
#include "Promotion/ZMAdManager.h"

#include "Common/ShareData.h"
#include "Connect/THttpAsyncAction.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/DeviceInfo.h"
#include "Modal/TimerManager.h"
#include "Promotion/ZMAd.h"
#include "Promotion/ZMAdRequests.h"

#include "kit/foundation/Value.h"

namespace zelmora {

std::shared_ptr<ZMAdManager> ZMAdManager::initWithAdPos(uint32_t adPos)
{
    return std::make_shared<ZMAdManager>(Private {}, adPos);
}

ZMAdManager::ZMAdManager(Private, uint32_t adPos)
    : m_timer(TimerManager::create())
    , m_adPos(adPos)
{
    m_adInfoList.reserve(3);
}

ZMAdManager::~ZMAdManager()
{
    stopRequest();
}

bool ZMAdManager::isSupportAd()
{
    return ShareData::sharedInstance().deviceInfo()->clientID != ZMAdRequests::kAdFreeClientID;
}

void ZMAdManager::startRequest()
{
    auto requester = AdRequester::current();
    // Returning before the timer is armed ends the cycle; it resumes only when startRequest is
    // called again.
    if (requester.uid == 0 || !isSupportAd())
        return;
    // Clears the earlier timer and the whole queue, click reports included, so repeated calls do
    // not pile up pulls.
    stopRequest();
    (void)m_actionQueue.addTAction(ZMAdRequests::adList(requester, m_adPos).action(weakSelf<ZMAdManager>()));
    m_timer->startTimerWithTimeInterval(kPullInterval, sharedSelf<ZMAdManager>(), &ZMAdManager::startRequest, false);
}

void ZMAdManager::stopRequest()
{
    m_timer->stopTimer();
    m_actionQueue.stopAllActions();
}

void ZMAdManager::didClickedAd(uint32_t adId)
{
    auto requester = AdRequester::current();
    if (requester.uid == 0)
        return;
    // An ad id too large to get a catalog number of its own yields no request, and the click goes
    // unreported.
    if (auto click = ZMAdRequests::adClick(requester, m_adPos, adId))
        (void)m_actionQueue.addTAction(click->action(weakSelf<ZMAdManager>()));
}

void ZMAdManager::tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value)
{
    // Removal goes by catalog number, so it comes before the reply is handled: a delegate that
    // starts a new pull from there adds an action with the same number.
    m_actionQueue.removeFinishedAction(catalog);
    if (catalog == ZMAdRequests::CATALOG_AD_LIST)
        adPullReturned(value);
}

void ZMAdManager::tHttpAsyncActionFailed(uint32_t catalog, const std::string&)
{
    m_actionQueue.removeFinishedAction(catalog);
}

void ZMAdManager::adPullReturned(const kit::Value& value)
{
    auto reply = AdListReply::read(value);
    if (!reply.succeeded())
        return;
    auto keepAlive = sharedSelf<ZMAdManager>(); // The delegate may let the banner, and this manager, go.
    // The old list is still in place during this call and is emptied only afterwards.
    if (!m_adInfoList.empty())
        tellDelegate(&ZMAdManagerDelegate::adDidClosed);
    m_adInfoList.clear();
    if (reply.shows())
        m_adInfoList = std::move(reply.ads);
    tellDelegate(m_adInfoList.empty() ? &ZMAdManagerDelegate::adDidClosed : &ZMAdManagerDelegate::adDidReceived);
}

void ZMAdManager::tellDelegate(void (ZMAdManagerDelegate::*event)())
{
    if (auto delegate = m_delegate.lock())
        ((*delegate).*event)();
}

} // namespace zelmora
