#pragma once

// A view whose bounds origin is its content offset. Changing the offset tells the delegate at
// once; animated offsets and zooms end (scrollViewDidEndScrollingAnimation, ...DidEndZooming) on
// the run loop after 0.3 s. Tests and the UI driver script a drag as beginDragging,
// dragToContentOffset steps and endDragging, with the delegate calls of the platform in its order;
// a release outside the content's range, or with a deceleration target, decelerates for 0.3 s and
// then settles (paging snaps to whole pages).
//
// A finger drags the content through the scroll view's pan recogniser (made at the first touch):
// past the content's edges it follows by less and less (bounces), and on release the content
// glides frame by frame to where the finger's speed carries it, or back inside its range. Two
// fingers zoom the delegate's zooming view through the pinch recogniser.

#include "kit/ui/View.h"

#include <optional>

namespace kit::ui {

class PanGestureRecognizer;
class PinchGestureRecognizer;
class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) { }
    virtual void scrollViewWillBeginDragging(ScrollView&) { }
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) { }
    virtual void scrollViewWillBeginDecelerating(ScrollView&) { }
    virtual void scrollViewDidEndDecelerating(ScrollView&) { }
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) { }
    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) { return nullptr; }
    virtual void scrollViewWillBeginZooming(ScrollView&, View*) { }
    virtual void scrollViewDidZoom(ScrollView&) { }
    virtual void scrollViewDidEndZooming(ScrollView&, View*, double /*scale*/) { }
    virtual bool scrollViewShouldScrollToTop(ScrollView&) { return true; }
    virtual void scrollViewDidScrollToTop(ScrollView&) { }
};

class ScrollView : public View {
public:
    static constexpr double settleDuration = 0.3;
    static constexpr double DecelerationRateNormal = 0.998;
    static constexpr double DecelerationRateFast = 0.99;

    static std::shared_ptr<ScrollView> create(Rect frame = {});
    explicit ScrollView(Rect frame = {});
    ~ScrollView() override;

    std::shared_ptr<ScrollViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { m_delegate = std::move(delegate); }

    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    void setContentOffset(Point offset);
    void setContentOffset(Point offset, bool animated);
    EdgeInsets contentInset() const { return m_contentInset; }
    // Content at rest outside the new range (a list whose refresh header stops holding room) moves
    // back inside it, as the platform's does; content a finger holds or that glides stays.
    virtual void setContentInset(EdgeInsets insets);
    // The controller's automatic adjustment for the bars over the view: `top` and `bottom` replace
    // what it added before, insets the owner set itself stay, and content resting at its top stays
    // at the new top.
    void adjustInsetsForBars(double top, double bottom);
    EdgeInsets scrollIndicatorInsets() const { return m_scrollIndicatorInsets; }
    void setScrollIndicatorInsets(EdgeInsets insets) { m_scrollIndicatorInsets = insets; }
    // Offsets between which the content rests (insets included).
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    void scrollRectToVisible(const Rect& rect, bool animated);

    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool bounce) { m_alwaysBounceVertical = bounce; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool bounce) { m_alwaysBounceHorizontal = bounce; }
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontalIndicator; }
    void setShowsHorizontalScrollIndicator(bool shows) { m_showsHorizontalIndicator = shows; }
    bool showsVerticalScrollIndicator() const { return m_showsVerticalIndicator; }
    void setShowsVerticalScrollIndicator(bool shows) { m_showsVerticalIndicator = shows; }
    bool scrollsToTop() const { return m_scrollsToTop; }
    void setScrollsToTop(bool scrolls) { m_scrollsToTop = scrolls; }
    double decelerationRate() const { return m_decelerationRate; }
    void setDecelerationRate(double rate) { m_decelerationRate = rate; }
    bool delaysContentTouches() const { return m_delaysContentTouches; }
    void setDelaysContentTouches(bool delays) { m_delaysContentTouches = delays; }
    void flashScrollIndicators() { }

    double zoomScale() const { return m_zoomScale; }
    void setZoomScale(double scale, bool animated = false);
    double minimumZoomScale() const { return m_minimumZoomScale; }
    void setMinimumZoomScale(double scale) { m_minimumZoomScale = scale; }
    double maximumZoomScale() const { return m_maximumZoomScale; }
    void setMaximumZoomScale(double scale) { m_maximumZoomScale = scale; }
    bool isZooming() const { return m_zooming; }

    bool isTracking() const { return m_tracking; }
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_decelerating; }

    // A scripted drag of the content by a finger.
    void beginDragging();
    void dragToContentOffset(Point offset);
    // Lets go. With `decelerateTo` the content glides to that offset; either way it comes to
    // rest inside its range.
    void endDragging(std::optional<Point> decelerateTo = {});
    // Whether a finger may drag the content along that axis: it is larger than the view, or it
    // always bounces.
    bool canScrollVertically() const;
    bool canScrollHorizontally() const;
    // The recognisers through which fingers drag and zoom the content.
    const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer();
    const std::shared_ptr<PinchGestureRecognizer>& pinchGestureRecognizer();
    // Whether the delegate offers a view to zoom, between scales that differ.
    bool canZoom();
    // A pinch on the zooming view that ends at `scale`.
    void pinchToZoomScale(double scale);
    // A tap on the status bar.
    void scrollToTop();

    std::vector<std::string> debugAttributes() const override;

protected:
    // Called after the offset changed, before the delegate hears of it.
    virtual void contentOffsetDidChange() { setNeedsLayout(); }

private:
    void handlePan(PanGestureRecognizer& pan);
    void handlePinch(PinchGestureRecognizer& pinch);
    Point rubberBanded(Point offset) const;
    std::optional<Point> decelerationTarget(Point velocity) const;
    void glide(Point from, Point requested, double startedAt);
    Point restingOffset(Point requested) const;
    Point clampedOffset(Point offset) const;
    Point pagedOffset(Point offset) const;
    void settle(Point target);
    void applyZoom(double scale);
    void scheduleAfterSettle(std::function<void(ScrollView&)> task);

    std::weak_ptr<ScrollViewDelegate> m_delegate;
    Size m_contentSize;
    EdgeInsets m_contentInset;
    EdgeInsets m_barInsets;
    EdgeInsets m_scrollIndicatorInsets;
    double m_decelerationRate = DecelerationRateNormal;
    double m_zoomScale = 1;
    double m_minimumZoomScale = 1;
    double m_maximumZoomScale = 1;
    std::shared_ptr<PanGestureRecognizer> m_pan;
    std::shared_ptr<PinchGestureRecognizer> m_pinch;
    Point m_panStart;
    double m_pinchStartScale = 1;
    std::uint64_t m_settleTask = 0;
    bool m_pagingEnabled = false;
    bool m_scrollEnabled = true;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_alwaysBounceHorizontal = false;
    bool m_showsHorizontalIndicator = true;
    bool m_showsVerticalIndicator = true;
    bool m_scrollsToTop = true;
    bool m_delaysContentTouches = true;
    bool m_tracking = false;
    bool m_dragging = false;
    bool m_decelerating = false;
    bool m_zooming = false;
    bool m_fingerDragging = false;
};

} // namespace kit::ui
