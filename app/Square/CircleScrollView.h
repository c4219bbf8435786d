#pragma once

// The square's auto-turning banner: its slides sit on content pages 1 ... n, with a copy of the
// last slide on page 0 and of the first on page n + 1, so turning on from the last slide and
// dragging past either end look seamless; after the move the content jumps back onto the real
// slide without animation. A repeating 3-second timer turns the page, but never sooner than 3
// seconds after the last turn or the end of a drag. A tap reports the page shown.
//
// Ownership: the banner owns its scroll view, page control and timer; the timer's closure and the
// scroll view's delegate link hold the banner weakly, the delegate is not retained.

#include "Square/CircleScrollViewDelegate.h"

#include "kit/foundation/Date.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kit {
class Timer;
}

namespace kit::ui {
class ImageView;
class PageControl;
} // namespace kit::ui

namespace zelmora {

class CircleScrollView final : public kit::ui::View, public kit::ui::ScrollViewDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kTurnSeconds = 3.0;
    static constexpr double kPageDotWidth = 25;

    static std::shared_ptr<CircleScrollView> create(kit::ui::Rect frame);
    CircleScrollView(Private, kit::ui::Rect frame);
    ~CircleScrollView() override;

    // The timer's tick.
    void runTimePage();
    // Scrolls to the slide after the page control's page, or after `page`.
    void turnPage();
    void turnPage(int page);
    void tap();
    // Shows the slides' pictures, or lets go of them while the banner is out of sight.
    void showSlides(bool shown);

    void scrollViewWillBeginDragging(kit::ui::ScrollView& scrollView) override;
    void scrollViewDidScroll(kit::ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(kit::ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView& scrollView) override;

    void setCircleScrollDelegate(std::weak_ptr<CircleScrollViewDelegate> delegate)
    {
        m_circleScrollDelegate = std::move(delegate);
    }

private:
    void buildViews();
    void addSlide(int contentPage, size_t slide);
    int slideCount() const { return int(m_slideImages.size()); }
    // The page under the content offset, by the platform's rounding of a paged offset.
    int pageAtOffset(const kit::ui::ScrollView& scrollView) const;

    kit::Date m_preTimerDate;
    kit::Date m_curTimerDate;
    std::shared_ptr<kit::Timer> m_scrollTimer;
    std::vector<std::string> m_slideImages;
    // Each content page's picture view with the slide it shows.
    std::vector<std::pair<std::shared_ptr<kit::ui::ImageView>, size_t>> m_slideViews;
    std::shared_ptr<kit::ui::PageControl> m_pageControl;
    double m_scrollWidth = 0;
    double m_scrollHeight = 0;
    bool m_isDragging = false;
    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::weak_ptr<CircleScrollViewDelegate> m_circleScrollDelegate;
};

} // namespace zelmora
