#pragma once

// The pull-down header of the list screens. It lies above a table's content and shows itself only
// while the table is pulled down or loading. The owner forwards the table's scroll events; pulled
// more than 65 points and let go, the header asks its delegate to reload and, when the delegate
// starts a load, holds itself in view (60 points of content inset) until the owner reports the
// load finished.
//
// States: 1 normal (hidden) -> 0 pulling (dragged beyond 65 points) -> 1 if pushed back before
// the release, or -> 2 loading on a release the delegate takes up (or at once through
// reloadTableViewHeadWith) -> 1 when the load is reported finished, which also updates the
// last-update line.
//
// Every offset and inset is measured from the table's rest inset: `topInSet` (64 on systems where
// the content runs under the status and navigation bars), or the room the bars take when the
// controller gave the table more.

#include "kit/foundation/Date.h"
#include "kit/graphics/Font.h"
#include "kit/ui/View.h"

#include <memory>
#include <optional>

namespace kit::ui {
class ActivityIndicatorView;
class ImageView;
class Label;
class ScrollView;
} // namespace kit::ui

namespace zelmora {

class EGORefreshTableHeaderView;

class EGORefreshTableHeaderDelegate {
public:
    virtual ~EGORefreshTableHeaderDelegate() = default;
    virtual void egoRefreshTableHeaderDidTriggerRefresh(EGORefreshTableHeaderView& view) = 0;
    virtual bool egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView& view) = 0;
    // Nothing: no last-update line.
    virtual std::optional<kit::Date> egoRefreshTableHeaderDataSourceLastUpdated(EGORefreshTableHeaderView&)
    {
        return std::nullopt;
    }
};

class EGORefreshTableHeaderView : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int kStatePulling = 0;
    static constexpr int kStateNormal = 1;
    static constexpr int kStateLoading = 2;
    // How far beyond its rest the table must be pulled to refresh, and how much room the header
    // keeps while loading.
    static constexpr double kPullDistance = 65;
    static constexpr double kLoadingHeight = 60;

    // The labels and the spinner laid out for the frame, in the normal state.
    static std::shared_ptr<EGORefreshTableHeaderView> create(kit::ui::Rect frame);
    EGORefreshTableHeaderView(Private, kit::ui::Rect frame);

    int state() const { return m_state; }
    void setState(int state);
    void refreshLastUpdatedDate();

    void egoRefreshScrollViewDidScroll(kit::ui::ScrollView& scrollView);
    void egoRefreshScrollViewDidEndDragging(kit::ui::ScrollView& scrollView);
    // A refresh without a drag: the loading header scrolled into view, then the delegate's trigger.
    void reloadTableViewHeadWith(kit::ui::ScrollView& scrollView);
    // The load ended: the inset goes back in 0.3 s and the header to normal.
    void egoRefreshScrollViewDataSourceDidFinishedLoading(kit::ui::ScrollView& scrollView);
    // The same; without animation the inset goes back at once.
    void egoRefreshScrollViewDataSourceDidFinishedLoading(kit::ui::ScrollView& scrollView, bool withAnimation);
    bool isFinishedLoading();

    std::shared_ptr<EGORefreshTableHeaderDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<EGORefreshTableHeaderDelegate> delegate) { m_delegate = std::move(delegate); }
    float topInSet() const { return m_topInSet; }
    void setTopInSet(float topInSet) { m_topInSet = topInSet; }

private:
    void buildLayout();
    std::shared_ptr<kit::ui::Label> makeLabel(double y, const kit::ui::Font& font);
    // The arrow points down while a pull would not refresh yet, up once it would; the spinner
    // takes its place while loading.
    void showArrow(int state);
    // The pull in points beyond the rest position: negative while pulled down.
    double pull(const kit::ui::ScrollView& scrollView) const;
    double restTop(const kit::ui::ScrollView& scrollView) const;
    // The table's top inset becomes its rest inset and `room` more.
    void holdRoom(kit::ui::ScrollView& scrollView, double room);
    void restInset(kit::ui::ScrollView& scrollView);
    static void setInsetTop(kit::ui::ScrollView& scrollView, double top);

    std::shared_ptr<kit::ui::Label> m_statusLabel;
    std::shared_ptr<kit::ui::Label> m_lastUpdatedLabel;
    std::shared_ptr<kit::ui::ActivityIndicatorView> m_activityView;
    std::shared_ptr<kit::ui::ImageView> m_arrowView;
    std::weak_ptr<EGORefreshTableHeaderDelegate> m_delegate;
    float m_topInSet = 0;
    double m_heldRoom = 0; // Of the table's top inset, what the header holds for itself.
    int m_state = kStatePulling;
};

} // namespace zelmora
