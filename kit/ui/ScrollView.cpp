#include "kit/ui/ScrollView.h"

#include "kit/foundation/RunLoop.h"

#include <algorithm>
#include <cmath>

namespace kit::ui {

namespace {

std::string describePoint(Point p)
{
    auto number = [](double v) {
        return std::abs(v - std::round(v)) < 1e-6 ? std::to_string(std::lround(v)) : std::to_string(v);
    };
    return "(" + number(p.x) + "," + number(p.y) + ")";
}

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

void ScrollView::setContentSize(Size size)
{
    m_contentSize = size;
    setNeedsLayout();
}

void ScrollView::setContentOffset(Point offset)
{
    if (offset == contentOffset())
        return;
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
    setContentOffset(offset);
    if (animated && moves) {
        scheduleAfterSettle([](ScrollView& self) {
            if (auto delegate = self.m_delegate.lock())
                delegate->scrollViewDidEndScrollingAnimation(self);
        });
    }
}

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

void ScrollView::endDragging(std::optional<Point> decelerateTo)
{
    if (!m_dragging)
        return;
    auto keepAlive = sharedSelf<ScrollView>();
    m_tracking = false;
    m_dragging = false;
    Point target = decelerateTo.value_or(contentOffset());
    if (m_pagingEnabled)
        target = pagedOffset(target);
    target = clampedOffset(target);
    bool willDecelerate = target != contentOffset();
    if (auto delegate = m_delegate.lock())
        delegate->scrollViewDidEndDragging(*this, willDecelerate);
    if (!willDecelerate)
        return;
    m_decelerating = true;
    if (auto delegate = m_delegate.lock())
        delegate->scrollViewWillBeginDecelerating(*this);
    Point requested = decelerateTo.value_or(contentOffset());
    m_settleTask = RunLoop::main().postAfter(settleDuration, [weak = weakSelf<ScrollView>(), requested] {
        if (auto self = weak.lock()) {
            self->m_settleTask = 0;
            self->settle(requested);
        }
    });
}

void ScrollView::settle(Point target)
{
    // The range is taken now: insets may have changed while the content glided.
    setContentOffset(clampedOffset(m_pagingEnabled ? pagedOffset(target) : target));
    m_decelerating = false;
    if (auto delegate = m_delegate.lock())
        delegate->scrollViewDidEndDecelerating(*this);
}

void ScrollView::applyZoom(double scale)
{
    auto delegate = m_delegate.lock();
    auto view = delegate ? delegate->viewForZoomingInScrollView(*this) : nullptr;
    if (!view)
        return;
    scale = std::clamp(scale, m_minimumZoomScale, std::max(m_minimumZoomScale, m_maximumZoomScale));
    Size size = view->bounds().size;
    view->setTransform(AffineTransform::makeScale(scale, scale));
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
    if (auto current = m_delegate.lock())
        current->scrollViewDidEndZooming(*this, view.get(), m_zoomScale);
}

void ScrollView::scrollToTop()
{
    auto delegate = m_delegate.lock();
    if (!m_scrollsToTop || (delegate && !delegate->scrollViewShouldScrollToTop(*this)))
        return;
    setContentOffset({ contentOffset().x, minimumContentOffset().y }, true);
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
