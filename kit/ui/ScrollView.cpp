/*
 * Scrolls by moving the view's bounds origin: every offset change made here ends in the
 * one-argument setContentOffset, which tells first the subclass hook and then the delegate.
 * Fingers arrive through the two recognisers; handlePan turns a pan into the same beginDragging,
 * dragToContentOffset and endDragging steps a scripted drag takes, so both give the delegate one
 * order of calls. After release the content either glides frame by frame or waits for one delayed
 * settle, and both keep their pending run loop task in m_settleTask, which a new drag cancels. The
 * resting range is worked out from content size, view size and insets whenever it is needed, so a
 * change of these in mid-glide counts.
 */
#include "kit/ui/ScrollView.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/StringCopyWarning.h"
#include "kit/ui/AnimationBlock.h"
#include "kit/ui/ContentMove.h"
#include "kit/ui/PanGestureRecognizer.h"
#include "kit/ui/PinchGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace kit::ui {

namespace {

// One step of a glide, as often as the screen shows frames.
constexpr double kGlideFrame = 1.0 / 60;
// Slower releases leave the content where it is.
constexpr double kFlickSpeed = 50;

// Begins only along an axis the scroll view can move, so that a sideways swipe on a row of a
// list goes to the row and a vertical drag in a pager to the list inside it.
class ScrollViewPan final : public PanGestureRecognizer {
public:
    explicit ScrollViewPan(std::weak_ptr<ScrollView> scrollView)
        : m_scrollView(std::move(scrollView))
    {
    }

private:
    // Only the stronger axis is asked about, and a tie counts as vertical: a translation of (3,-3)
    // needs canScrollVertically. Once begun, handlePan moves the content along both axes that can
    // scroll.
    bool canBeginWithTranslation(Point translation) const override
    {
        auto scrollView = m_scrollView.lock();
        if (!scrollView || !scrollView->isScrollEnabled())
            return false;
        bool vertical = std::abs(translation.y) >= std::abs(translation.x);
        return vertical ? scrollView->canScrollVertically() : scrollView->canScrollHorizontally();
    }

    // Weak, since the scroll view owns its recogniser and a strong pointer back would keep both
    // alive for good. The same holds for the pinch below and for the target closures.
    std::weak_ptr<ScrollView> m_scrollView;
};

// Takes two fingers only where there is something to zoom, so that a pinch recogniser of a view
// around the scroll view keeps them otherwise.
class ScrollViewPinch final : public PinchGestureRecognizer {
public:
    explicit ScrollViewPinch(std::weak_ptr<ScrollView> scrollView)
        : m_scrollView(std::move(scrollView))
    {
    }

private:
    void touchesBegan(const TouchSet& touches, const Event& event) override
    {
        auto scrollView = m_scrollView.lock();
        // Failing before the base class sees the touches keeps this recogniser out of the whole
        // gesture, not just its first move.
        if (!scrollView || !scrollView->canZoom())
            return fail();
        PinchGestureRecognizer::touchesBegan(touches, event);
    }

    std::weak_ptr<ScrollView> m_scrollView;
};

// How far content dragged `overshoot` points past its edge follows the finger: less and less,
// never more than the view's length.
double rubberBand(double overshoot, double length)
{
    // Guards the division below for a view without extent.
    if (length <= 0)
        return 0;
    // With a length of 500, an overshoot of 100 gives 100 * 0.55 / 500 = 0.11, and (1 - 1 / 1.11)
    // * 500 is about 49.5 points. The result nears the length but does not reach it, however far
    // the finger goes.
    return (1 - 1 / (overshoot * 0.55 / length + 1)) * length;
}

double easeOut(double progress)
{
    double rest = 1 - std::clamp(progress, 0.0, 1.0);
    return 1 - rest * rest * rest;
}

KIT_FALSE_STRING_COPY_WARNING_OFF
std::string describePoint(Point p)
{
    // Values within a millionth of a whole number print without decimals, so rounding noise does
    // not show; others get std::to_string's six, as 12.500000.
    auto number = [](double v) {
        return std::abs(v - std::round(v)) < 1e-6 ? std::to_string(std::lround(v)) : std::to_string(v);
    };
    return "(" + number(p.x) + "," + number(p.y) + ")";
}
KIT_FALSE_STRING_COPY_WARNING_ON

} // namespace

std::shared_ptr<ScrollView> ScrollView::create(Rect frame)
{
    return std::make_shared<ScrollView>(frame);
}

ScrollView::ScrollView(Rect frame)
    : View(frame)
{
    setClipsToBounds(true);
}

ScrollView::~ScrollView()
{
    if (m_settleTask)
        RunLoop::main().cancel(m_settleTask);
}

// Asks for layout only; the offset is not brought back into the new range here.
void ScrollView::setContentSize(Size size)
{
    m_contentSize = size;
    setNeedsLayout();
}

// The scroll view whose delegate hears that its drag ended: insets set then are reached by the
// settling that follows, not by a jump under the delegate's feet.
static const ScrollView* scrollViewEndingItsDrag = nullptr;

void ScrollView::setContentInset(EdgeInsets insets)
{
    m_contentInset = insets;
    // At rest only: a drag or glide in progress finds the new range itself when it settles.
    if (m_tracking || m_dragging || m_decelerating || scrollViewEndingItsDrag == this)
        return;
    Point offset = contentOffset();
    Point inRange = clampedOffset(offset);
    if (inRange != offset)
        setContentOffset(inRange);
}

// Works by differences, so the owner's share survives: with an owner's 10 and bars of 64 the inset
// is 74, and bars of 44 make it 74 + 44 - 64 = 54.
void ScrollView::adjustInsetsForBars(double top, double bottom)
{
    if (top == m_barInsets.top && bottom == m_barInsets.bottom)
        return;
    EdgeInsets inset = m_contentInset;
    // Has to be read before the inset changes, as the old top is what the offset is compared with.
    bool atTop = contentOffset().y == -inset.top;
    inset.top += top - m_barInsets.top;
    inset.bottom += bottom - m_barInsets.bottom;
    // Stored before setContentInset, which can move the content and so call the delegate; a nested
    // call with the same bars then returns at once instead of adding the difference twice.
    m_barInsets.top = top;
    m_barInsets.bottom = bottom;
    setContentInset(inset);
    EdgeInsets indicators = m_scrollIndicatorInsets;
    indicators.top = inset.top;
    indicators.bottom = inset.bottom;
    m_scrollIndicatorInsets = indicators;
    // Clamping alone does not do this when the top inset grows: going from 0 to 64, an offset of 0
    // is still in range and would leave the content's start under the bar.
    if (atTop)
        setContentOffset({ contentOffset().x, -inset.top });
}

void ScrollView::setContentOffset(Point offset)
{
    if (offset == contentOffset())
        return;
    // The delegate may drop the last reference to this view during the calls below.
    auto keepAlive = sharedSelf<ScrollView>();
    Rect b = bounds();
    setBounds({ offset, b.size });
    contentOffsetDidChange();
    if (auto delegate = m_delegate.lock())
        delegate->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point offset, bool animated)
{
    bool moves = offset != contentOffset();
    if (animated && moves) // The offset is there at once; the screen shows the content sliding there.
        AnimationBlock::run(settleDuration, 0, AnimationOptions::None, [&] { setContentOffset(offset); }, {});
    else
        setContentOffset(offset);
    // Without a move there is no animation, and the delegate hears of no end either.
    if (animated && moves) {
        scheduleAfterSettle([](ScrollView& self) {
            if (auto delegate = self.m_delegate.lock())
                delegate->scrollViewDidEndScrollingAnimation(self);
        });
    }
}

// The task's id is not kept, so a drag that starts meanwhile does not cancel it; the weak pointer
// lets it lapse when the view is gone.
void ScrollView::scheduleAfterSettle(std::function<void(ScrollView&)> task)
{
    RunLoop::main().postAfter(settleDuration, [weak = weakSelf<ScrollView>(), task = std::move(task)] {
        if (auto self = weak.lock())
            task(*self);
    });
}

Point ScrollView::minimumContentOffset() const
{
    return { -m_contentInset.left, -m_contentInset.top };
}

// Never below the minimum, which std::clamp relies on. Content 1000 high in a view of 400 with a
// bottom inset of 50 ends at 650; content 300 high would give -100 and is held at the minimum
// instead.
Point ScrollView::maximumContentOffset() const
{
    Point minimum = minimumContentOffset();
    Size size = bounds().size;
    return { std::max(minimum.x, m_contentSize.width - size.width + m_contentInset.right),
        std::max(minimum.y, m_contentSize.height - size.height + m_contentInset.bottom) };
}

Point ScrollView::clampedOffset(Point offset) const
{
    Point minimum = minimumContentOffset();
    Point maximum = maximumContentOffset();
    return { std::clamp(offset.x, minimum.x, maximum.x), std::clamp(offset.y, minimum.y, maximum.y) };
}

// Snaps to the nearest page without regard to the range, so callers clamp afterwards. With pages
// 320 wide, 500 / 320 = 1.56 rounds to 2 and gives 640. A side of zero length is left alone to
// avoid dividing by it.
Point ScrollView::pagedOffset(Point offset) const
{
    Size page = bounds().size;
    if (page.width > 0)
        offset.x = std::round(offset.x / page.width) * page.width;
    if (page.height > 0)
        offset.y = std::round(offset.y / page.height) * page.height;
    return offset;
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated)
{
    Rect visible = bounds();
    Point offset = visible.origin;
    if (rect.maxY() > visible.maxY())
        offset.y = rect.maxY() - visible.height();
    // Compares with the offset just computed, not the old one, so for a rectangle larger than the
    // view its start wins: in a view 400 high, 450 to 950 first gives 550 and then 450.
    if (rect.minY() < offset.y)
        offset.y = rect.minY();
    if (rect.maxX() > visible.maxX())
        offset.x = rect.maxX() - visible.width();
    if (rect.minX() < offset.x)
        offset.x = rect.minX();
    setContentOffset(clampedOffset(offset), animated);
}

void ScrollView::beginDragging()
{
    if (!m_scrollEnabled)
        return;
    // The cancelled glide or settle never reaches settle(), so scrollViewDidEndDecelerating does
    // not come for it.
    if (m_settleTask)
        RunLoop::main().cancel(m_settleTask); // A finger stops the gliding content where it is.
    m_settleTask = 0;
    m_decelerating = false;
    m_tracking = true;
    m_dragging = true;
    if (auto delegate = m_delegate.lock())
        delegate->scrollViewWillBeginDragging(*this);
}

void ScrollView::dragToContentOffset(Point offset)
{
    if (!m_dragging)
        return;
    setContentOffset(m_bounces ? offset : clampedOffset(offset));
}

// The target computed here only decides whether the content must still move. Content let go at -80
// in a range from 0 to 600 has the target 0, so it decelerates even without a speed. Where it
// stops is worked out again later from the raw request.
void ScrollView::endDragging(std::optional<Point> decelerateTo)
{
    if (!m_dragging)
        return;
    auto keepAlive = sharedSelf<ScrollView>();
    // Cleared before the delegate is called, so later pan events for this touch no longer move the
    // content.
    bool finger = std::exchange(m_fingerDragging, false);
    m_tracking = false;
    m_dragging = false;
    Point target = decelerateTo.value_or(contentOffset());
    if (m_pagingEnabled)
        target = pagedOffset(target);
    target = clampedOffset(target);
    bool willDecelerate = target != contentOffset();
    if (auto delegate = m_delegate.lock()) {
        // Tracking and dragging are already off and decelerating is not yet on, so without this
        // mark setContentInset would take the content for resting and jump.
        scrollViewEndingItsDrag = this;
        delegate->scrollViewDidEndDragging(*this, willDecelerate);
        scrollViewEndingItsDrag = nullptr;
    }
    if (!willDecelerate)
        return;
    m_decelerating = true;
    if (auto delegate = m_delegate.lock())
        delegate->scrollViewWillBeginDecelerating(*this);
    // Neither paged nor clamped, so that restingOffset can apply the range that holds when the
    // content arrives.
    Point requested = decelerateTo.value_or(contentOffset());
    // A finger's release is animated frame by frame; a scripted one stays put for settleDuration
    // and then moves in one step.
    if (finger)
        return glide(contentOffset(), requested, Clock::current().monotonic());
    m_settleTask = RunLoop::main().postAfter(settleDuration, [weak = weakSelf<ScrollView>(), requested] {
        if (auto self = weak.lock()) {
            self->m_settleTask = 0;
            self->settle(requested);
        }
    });
}

// Where content asked to go to `requested` comes to rest. The range is taken now: insets may
// have changed while the content glided (a list that starts to refresh keeps its header in sight).
Point ScrollView::restingOffset(Point requested) const
{
    return clampedOffset(m_pagingEnabled ? pagedOffset(requested) : requested);
}

// Frames follow the clock, not a count: a slow frame makes the glide take fewer, never longer.
void ScrollView::glide(Point from, Point requested, double startedAt)
{
    // Each frame posts the next one, and `from` and `startedAt` stay those of the release, so
    // rounding to whole pixels does not add up from frame to frame.
    m_settleTask = RunLoop::main().postAfter(kGlideFrame, [weak = weakSelf<ScrollView>(), from, requested, startedAt] {
        auto self = weak.lock();
        if (!self)
            return;
        // This task has already run; zero says that nothing is left to cancel.
        self->m_settleTask = 0;
        double progress = (Clock::current().monotonic() - startedAt) / settleDuration;
        // The small tolerance keeps floating-point error at the very end from costing one more
        // frame.
        if (progress >= 1 - 1e-9)
            return self->settle(requested);
        Point to = self->restingOffset(requested);
        // Halfway through the time, content going from 0 to 200 already stands at 175.
        double share = easeOut(progress);
        // On whole pixels, as the platform places content, so that the display moves its pixels.
        self->setContentOffset(
            ContentMove::onWholePixels({ from.x + (to.x - from.x) * share, from.y + (to.y - from.y) * share }));
        self->glide(from, requested, startedAt);
    });
}

// The flag falls only after the last offset change, so a delegate hearing scrollViewDidScroll from
// it still sees decelerating content, while scrollViewDidEndDecelerating finds it at rest.
void ScrollView::settle(Point target)
{
    setContentOffset(restingOffset(target));
    m_decelerating = false;
    if (auto delegate = m_delegate.lock())
        delegate->scrollViewDidEndDecelerating(*this);
}

bool ScrollView::canScrollVertically() const
{
    return m_alwaysBounceVertical || maximumContentOffset().y > minimumContentOffset().y;
}

bool ScrollView::canScrollHorizontally() const
{
    return m_alwaysBounceHorizontal || maximumContentOffset().x > minimumContentOffset().x;
}

const std::shared_ptr<PanGestureRecognizer>& ScrollView::panGestureRecognizer()
{
    if (!m_pan) {
        m_pan = std::make_shared<ScrollViewPan>(weakSelf<ScrollView>());
        m_pan->addTarget([weak = weakSelf<ScrollView>()](GestureRecognizer& recognizer) {
            if (auto self = weak.lock())
                self->handlePan(static_cast<PanGestureRecognizer&>(recognizer));
        });
        addGestureRecognizer(m_pan);
    }
    return m_pan;
}

const std::shared_ptr<PinchGestureRecognizer>& ScrollView::pinchGestureRecognizer()
{
    if (!m_pinch) {
        m_pinch = std::make_shared<ScrollViewPinch>(weakSelf<ScrollView>());
        m_pinch->addTarget([weak = weakSelf<ScrollView>()](GestureRecognizer& recognizer) {
            if (auto self = weak.lock())
                self->handlePinch(static_cast<PinchGestureRecognizer&>(recognizer));
        });
        addGestureRecognizer(m_pinch);
    }
    return m_pinch;
}

bool ScrollView::canZoom()
{
    auto delegate = m_delegate.lock();
    // The delegate is asked for a view only when the scales differ. Both start at 1, so zooming
    // stays off until a larger maximum is set.
    return delegate && m_maximumZoomScale > m_minimumZoomScale && delegate->viewForZoomingInScrollView(*this);
}

void ScrollView::handlePinch(PinchGestureRecognizer& pinch)
{
    auto delegate = m_delegate.lock();
    auto view = delegate ? delegate->viewForZoomingInScrollView(*this) : nullptr;
    if (!view)
        return;
    auto keepAlive = sharedSelf<ScrollView>();
    switch (pinch.state()) {
    case GestureRecognizerState::Began:
        m_pinchStartScale = m_zoomScale;
        m_zooming = true;
        delegate->scrollViewWillBeginZooming(*this, view.get());
        // The recogniser's scale is applied to the zoom at the start of the pinch, not to the
        // current one, so steps do not compound: from 1.5, a pinch scale of 2 asks for 3 in
        // whatever number of events.
        return applyZoom(m_pinchStartScale * pinch.scale());
    case GestureRecognizerState::Changed:
        return applyZoom(m_pinchStartScale * pinch.scale());
    case GestureRecognizerState::Ended:
    case GestureRecognizerState::Cancelled:
        m_zooming = false;
        delegate->scrollViewDidEndZooming(*this, view.get(), m_zoomScale);
        return;
    default:
        return;
    }
}

void ScrollView::handlePan(PanGestureRecognizer& pan)
{
    switch (pan.state()) {
    case GestureRecognizerState::Began:
        m_panStart = contentOffset();
        beginDragging();
        // Stays false when beginDragging refused because scrolling is off; the later states of
        // this pan then do nothing.
        m_fingerDragging = m_dragging;
        return;
    case GestureRecognizerState::Changed: {
        if (!m_fingerDragging)
            return;
        Point moved = pan.translation();
        // Translation counts from the start of the pan, so it is taken from the starting offset
        // each time. Offsets run against the finger: from 100, a finger 30 points up (-30) gives
        // 130.
        Point offset = m_panStart;
        if (canScrollHorizontally())
            offset.x -= moved.x;
        if (canScrollVertically())
            offset.y -= moved.y;
        return dragToContentOffset(m_bounces ? rubberBanded(offset) : offset);
    }
    case GestureRecognizerState::Ended:
        if (m_fingerDragging)
            endDragging(decelerationTarget(pan.velocity()));
        return;
    // No speed is passed on, so the content only returns into its range or to its nearest page.
    case GestureRecognizerState::Cancelled:
        if (m_fingerDragging)
            endDragging();
        return;
    default:
        return;
    }
}

// Offsets in range pass unchanged and each axis is damped against its own side of the view: in a
// view 500 high with a minimum of 0, -100 becomes about -49.5.
Point ScrollView::rubberBanded(Point offset) const
{
    Point minimum = minimumContentOffset();
    Point maximum = maximumContentOffset();
    auto band = [](double value, double low, double high, double length) {
        if (value < low)
            return low - rubberBand(low - value, length);
        if (value > high)
            return high + rubberBand(value - high, length);
        return value;
    };
    return { band(offset.x, minimum.x, maximum.x, bounds().width()),
        band(offset.y, minimum.y, maximum.y, bounds().height()) };
}

// Nothing for a release slower than kFlickSpeed, which makes endDragging start from the current
// offset. Otherwise the speed is multiplied by rate / (1 - rate) / 1000: at 0.998 that is 0.499,
// so 1000 points a second carry 499 points, and at 0.99 only 99. The rate has to stay below 1. The
// result may lie outside the range.
std::optional<Point> ScrollView::decelerationTarget(Point velocity) const
{
    if (std::hypot(velocity.x, velocity.y) < kFlickSpeed)
        return std::nullopt;
    // What the platform's deceleration covers: each millisecond keeps `rate` of the speed.
    double carry = m_decelerationRate / (1 - m_decelerationRate) / 1000;
    Point target = contentOffset();
    if (canScrollHorizontally())
        target.x -= velocity.x * carry;
    if (canScrollVertically())
        target.y -= velocity.y * carry;
    if (!m_pagingEnabled)
        return target;
    // A flick turns one page at most.
    Point start = pagedOffset(m_panStart);
    // With pages 320 wide, a drag begun at 330 counts from page start 320, so the target is held
    // between 0 and 640 however fast the flick; restingOffset then rounds it to a page.
    Size page = bounds().size;
    return Point { std::clamp(target.x, start.x - page.width, start.x + page.width),
        std::clamp(target.y, start.y - page.height, start.y + page.height) };
}

void ScrollView::applyZoom(double scale)
{
    auto delegate = m_delegate.lock();
    auto view = delegate ? delegate->viewForZoomingInScrollView(*this) : nullptr;
    if (!view)
        return;
    // The inner max keeps the bounds in order when the maximum was set below the minimum; the
    // minimum then wins.
    scale = std::clamp(scale, m_minimumZoomScale, std::max(m_minimumZoomScale, m_maximumZoomScale));
    Size size = view->bounds().size;
    view->setTransform(AffineTransform::makeScale(scale, scale));
    // A transform works about the centre, so the centre goes to half the scaled size to keep the
    // view's corner at the content's origin: a 200 by 100 view at scale 2 is centred at (200,100)
    // in content of 400 by 200.
    view->setCenter({ size.width * scale / 2, size.height * scale / 2 });
    m_zoomScale = scale;
    setContentSize({ size.width * scale, size.height * scale });
    delegate->scrollViewDidZoom(*this);
}

void ScrollView::setZoomScale(double scale, bool animated)
{
    auto delegate = m_delegate.lock();
    auto view = delegate ? delegate->viewForZoomingInScrollView(*this) : nullptr;
    if (!view)
        return;
    applyZoom(scale);
    if (!animated)
        return;
    // The zoom is already in place; only the end call waits. The closure holds the view so that
    // the pointer handed to the delegate is still valid then.
    scheduleAfterSettle([view](ScrollView& self) {
        if (auto current = self.m_delegate.lock())
            current->scrollViewDidEndZooming(self, view.get(), self.m_zoomScale);
    });
}

void ScrollView::pinchToZoomScale(double scale)
{
    auto delegate = m_delegate.lock();
    auto view = delegate ? delegate->viewForZoomingInScrollView(*this) : nullptr;
    if (!view)
        return;
    auto keepAlive = sharedSelf<ScrollView>();
    m_zooming = true;
    delegate->scrollViewWillBeginZooming(*this, view.get());
    applyZoom(scale);
    m_zooming = false;
    // Locked again, as the calls above may have replaced the delegate. Zooming is already off when
    // it hears of the end.
    if (auto current = m_delegate.lock())
        current->scrollViewDidEndZooming(*this, view.get(), m_zoomScale);
}

void ScrollView::scrollToTop()
{
    auto delegate = m_delegate.lock();
    if (!m_scrollsToTop || (delegate && !delegate->scrollViewShouldScrollToTop(*this)))
        return;
    setContentOffset({ contentOffset().x, minimumContentOffset().y }, true);
    // Posted after the animation's own end task, and also when the content was at the top already
    // and nothing moved.
    scheduleAfterSettle([](ScrollView& self) {
        if (auto current = self.m_delegate.lock())
            current->scrollViewDidScrollToTop(self);
    });
}

std::vector<std::string> ScrollView::debugAttributes() const
{
    auto words = View::debugAttributes();
    if (contentOffset() != Point {})
        words.push_back("offset=" + describePoint(contentOffset()));
    if (m_dragging)
        words.push_back("dragging");
    if (m_decelerating)
        words.push_back("decelerating");
    return words;
}

} // namespace kit::ui
