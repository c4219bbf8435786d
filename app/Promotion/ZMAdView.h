#pragma once

// The paging ad banner a host screen embeds for its own screen code: one page per ad in a paging
// scroll view, sliding to the next ad 5 seconds after the last movement and wrapping round at both
// ends, each tap reported and followed by its jump. With n >= 2 ads the pages are the last ad, the
// n ads, then the first ad, so a swipe past either end lands on a copy and is moved, without
// animation, to the ad it copies. The rightmost 50 points are the close area, never part of the ad.
//
// Ownership: the banner owns its manager, its pages and its slide timer; the host, the manager's
// and the pages' links back are weak.

#include "Handoff/AdBanner.h"
#include "Promotion/ZMAdCell.h"
#include "Promotion/ZMAdManager.h"

#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zelmora {

class TimerManager;

class ZMAdView final : public kit::ui::View, public AdBanner, public kit::ui::ScrollViewDelegate,
                       public ZMAdManagerDelegate, public ZMAdCellDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kSlideInterval = 5.0;
    static constexpr double kCloseAreaWidth = 50;
    // No jump from the buy centre's banner to one of its own groups.
    static constexpr int32_t kBuyCentreTag = 3;

    static std::shared_ptr<ZMAdView> initWithFrame(kit::ui::Rect frame, int32_t adTag);
    ZMAdView(Private, kit::ui::Rect frame, int32_t adTag);
    ~ZMAdView() override;

    std::shared_ptr<kit::ui::View> bannerView() override { return sharedSelf<ZMAdView>(); }
    void startRequest() override;
    void stopRequest() override;
    void setIsCanClosed(bool isCanClosed) override { m_isCanClosed = isCanClosed; }
    uint32_t suggestHeight() const override { return m_suggestHeight; }
    void setDelegate(std::weak_ptr<ZMAdViewDelegate> delegate) { m_delegate = std::move(delegate); }

    void layoutSubviews() override;
    void closeBtnClicked();
    void slideToNext();

    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView& scrollView) override;
    void adDidReceived() override;
    void adDidClosed() override;
    void adCellIsReadyToShow(ZMAdCell& cell) override;
    void adCellIsClicked(ZMAdCell& cell) override;

private:
    void buildBanner();
    void setUpAdCells();
    std::vector<std::shared_ptr<ZMAd>> pageAds() const;
    uint32_t pageShown() const;
    uint32_t valideNextIndex(uint32_t page) const;
    void showPage(uint32_t page, bool animated);
    void armSlideTimer();
    bool followsJump(const ZMAd& ad) const;
    void tellHost(void (ZMAdViewDelegate::*event)());

    bool m_isCanClosed = true;
    bool m_isSupportMoreAds = false;
    std::weak_ptr<ZMAdViewDelegate> m_delegate;
    uint32_t m_suggestHeight = 40;
    int32_t m_adTag;
    std::shared_ptr<ZMAdManager> m_adManager;
    std::shared_ptr<kit::ui::ScrollView> m_containView;
    std::vector<std::shared_ptr<ZMAdCell>> m_cellViews;
    std::shared_ptr<TimerManager> m_timer;
};

} // namespace zelmora
