/*
 * Runs the paging banner from the arrival of its ads to the jump that a tap leads to. The manager
 * fetches the ads and reports through adDidReceived(), which rebuilds the pages; the pages in turn
 * report when they are ready and when they are tapped. The current page is worked out from the
 * scroll offset and not stored, so timer slides and swipes agree on it. With two or more ads,
 * pages 1 to n hold ads 0 to n - 1 of the manager's list.
 */
#include "Promotion/ZMAdView.h"

#include "Handoff/AppDelegateServices.h"
#include "Modal/TimerManager.h"
#include "Promotion/ZMAd.h"

#include "kit/ui/Button.h"
#include "kit/ui/Device.h"

#include <algorithm>
#include <cmath>

namespace zelmora {

namespace {

constexpr uint32_t kPhoneHeight = 40;
constexpr uint32_t kPadHeight = 96;

} // namespace

std::shared_ptr<ZMAdView> ZMAdView::initWithFrame(kit::ui::Rect frame, int32_t adTag)
{
    // buildBanner() hands out weak links to the banner, so a shared_ptr must own it first; the
    // constructor would be too early.
    auto banner = std::make_shared<ZMAdView>(Private {}, frame, adTag);
    banner->buildBanner();
    return banner;
}

ZMAdView::ZMAdView(Private, kit::ui::Rect frame, int32_t adTag)
    : View(frame)
    , m_adTag(adTag)
    , m_adManager(ZMAdManager::initWithAdPos(uint32_t(adTag)))
    , m_containView(kit::ui::ScrollView::create(bounds()))
    , m_timer(TimerManager::create())
{
    m_cellViews.reserve(3);
    if (kit::ui::Device::currentDevice().userInterfaceIdiom() == kit::ui::UserInterfaceIdiom::Pad)
        m_suggestHeight = kPadHeight;
    else
        m_suggestHeight = kPhoneHeight;
}

ZMAdView::~ZMAdView()
{
    m_timer->stopTimer();
    m_adManager->stopRequest();
}

void ZMAdView::buildBanner()
{
    m_adManager->setDelegate(weakSelf<ZMAdView>());
    m_containView->setContentSize(bounds().size);
    m_containView->setShowsHorizontalScrollIndicator(false);
    m_containView->setPagingEnabled(true);
    m_containView->setAutoresizesSubviews(true);
    m_containView->setDelegate(weakSelf<ZMAdView>());
    addSubview(m_containView);

    // Added after the scroll view so that it lies above the pages. On a banner 320 points wide it
    // covers 270 to 320, and the flexible left margin keeps it at the right edge.
    auto closeArea = kit::ui::Button::create({ bounds().width() - kCloseAreaWidth, 0, kCloseAreaWidth, bounds().height() });
    closeArea->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleLeftMargin | kit::ui::AutoresizingMask::FlexibleHeight);
    closeArea->addTarget(kit::ui::ControlEvent::TouchUpInside, kit::bindWeak(this, &ZMAdView::closeBtnClicked));
    addSubview(closeArea);
}

void ZMAdView::startRequest()
{
    m_adManager->startRequest();
}

void ZMAdView::stopRequest()
{
    m_adManager->stopRequest();
}

// Pages

std::vector<std::shared_ptr<ZMAd>> ZMAdView::pageAds() const
{
    // Ads A, B, C become the pages C, A, B, C, A; a single ad gets no copies, as there is nothing
    // to wrap to.
    const auto& ads = m_adManager->adInfoList();
    if (ads.size() < 2)
        return ads;
    std::vector<std::shared_ptr<ZMAd>> pages { ads.back() };
    pages.insert(pages.end(), ads.begin(), ads.end());
    pages.push_back(ads.front());
    return pages;
}

void ZMAdView::setUpAdCells()
{
    // Stopped first so that no slide fires for the old pages; with fewer than two ads it stays
    // stopped.
    m_timer->stopTimer();
    for (const auto& cell : m_cellViews)
        cell->removeFromSuperview();
    m_cellViews.clear();
    auto pages = pageAds();
    m_isSupportMoreAds = pages.size() > 1;
    m_containView->setContentSize({ bounds().width() * double(pages.size()), bounds().height() });
    auto page = m_containView->bounds().size;
    for (size_t i = 0; i < pages.size(); ++i) {
        auto cell = ZMAdCell::create({ double(i) * page.width, 0, page.width, page.height });
        m_cellViews.push_back(cell);
        m_containView->addSubview(cell);
        // The delegate comes before the ad, so a report made while the ad is being set already
        // reaches the banner.
        cell->setDelegate(weakSelf<ZMAdView>());
        cell->setAdInfo(pages[i]);
    }
    if (m_isSupportMoreAds) {
        armSlideTimer();
        // Page 0 is the copy of the last ad, so the first ad is on page 1.
        showPage(1, false);
    }
}

void ZMAdView::layoutSubviews()
{
    auto page = m_containView->bounds().size;
    for (size_t i = 0; i < m_cellViews.size(); ++i)
        m_cellViews[i]->setFrame({ double(i) * page.width, 0, page.width, page.height });
}

uint32_t ZMAdView::pageShown() const
{
    double width = m_containView->bounds().width();
    if (width <= 0)
        return 0;
    // Rounds to the nearest page: at width 320, offset 479 gives page 1 and 480 gives page 2. A
    // pull far past the left end gives a negative number, which is raised to 0 before the unsigned
    // conversion.
    double page = std::floor((m_containView->contentOffset().x - width / 2) / width) + 1;
    return uint32_t(std::max(page, 0.0));
}

uint32_t ZMAdView::valideNextIndex(uint32_t page) const
{
    // With three ads the slides go 1, 2, 3, 1: the timer returns straight to the first ad and
    // leaves the copy at the end to swipes.
    return page < m_adManager->adInfoList().size() ? page + 1 : 1;
}

void ZMAdView::showPage(uint32_t page, bool animated)
{
    m_containView->setContentOffset({ double(page) * m_containView->bounds().width(), 0 }, animated);
}

void ZMAdView::armSlideTimer()
{
    m_timer->startTimerWithTimeInterval(kSlideInterval, sharedSelf<ZMAdView>(), &ZMAdView::slideToNext, false);
}

void ZMAdView::slideToNext()
{
    showPage(valideNextIndex(pageShown()), true);
}

void ZMAdView::scrollViewDidScroll(kit::ui::ScrollView&)
{
    // Each movement starts the wait again, including the movement of a slide, which is how the
    // next slide gets armed.
    if (m_isSupportMoreAds)
        armSlideTimer();
}

void ZMAdView::scrollViewDidEndDecelerating(kit::ui::ScrollView&)
{
    auto count = uint32_t(m_adManager->adInfoList().size());
    if (count < 2)
        return;
    // With three ads, page 0 moves to page 3 and page 4 to page 1; pages 1 to 3 stay put.
    uint32_t page = pageShown();
    if (page == 0)
        showPage(count, false);
    else if (page >= count + 1)
        showPage(1, false);
}

// Reports

void ZMAdView::adDidReceived()
{
    setUpAdCells();
}

void ZMAdView::adDidClosed()
{
    tellHost(&ZMAdViewDelegate::adViewIsReadyToQuit);
}

void ZMAdView::adCellIsReadyToShow(ZMAdCell&)
{
    const auto& ads = m_adManager->adInfoList();
    // The host hears of it once the last outstanding ad is ready, so it doesn't show a banner with
    // blank pages.
    if (std::all_of(ads.begin(), ads.end(), [](const auto& ad) { return ad->isReady; }))
        tellHost(&ZMAdViewDelegate::adViewIsReadyToShow);
}

void ZMAdView::adCellIsClicked(ZMAdCell& cell)
{
    auto ad = cell.adInfo();
    if (!ad)
        return;
    auto keepAlive = sharedSelf<ZMAdView>(); // The jump may take the host, and this banner, away.
    // The click is reported even when followsJump() then refuses the jump.
    m_adManager->didClickedAd(ad->adId);
    if (!followsJump(*ad))
        return;
    if (auto services = AppDelegateServices::current())
        services->gotoView(int(ad->go), ad->link);
}

bool ZMAdView::followsJump(const ZMAd& ad) const
{
    if (int64_t(ad.go) == m_adTag)
        return false; // The ad points at the screen it is shown in.
    // In the buy centre, code 310 stays put while 303 or 400 is followed; with another tag all
    // three are followed, unless the code equals that tag.
    return !(m_adTag == kBuyCentreTag && ad.go >= 304 && ad.go <= 399);
}

void ZMAdView::closeBtnClicked()
{
    if (m_isCanClosed)
        tellHost(&ZMAdViewDelegate::adViewIsReadyToQuit);
}

void ZMAdView::tellHost(void (ZMAdViewDelegate::*event)())
{
    if (auto host = m_delegate.lock())
        ((*host).*event)();
}

} // namespace zelmora
