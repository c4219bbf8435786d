#include "kit/ui/PointerTouches.h"

#include "kit/ui/Application.h"
#include "kit/ui/MapView.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kit::ui {

namespace {

Point inWindow(const Window& window, Point point)
{
    Rect frame = window.frame();
    Rect bounds = window.bounds();
    return { point.x - frame.minX() + bounds.minX(), point.y - frame.minY() + bounds.minY() };
}

// The topmost shown window that takes a touch at `point`, and the view that would.
std::pair<std::shared_ptr<Window>, std::shared_ptr<View>> hitAt(Point point)
{
    auto windows = Application::sharedApplication().windows();
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        if ((*window)->isHidden())
            continue;
        if (auto hit = (*window)->hitTest(inWindow(**window, point), nullptr))
            return { *window, hit };
    }
    return {};
}

// The offset `delta` moves a scroll view to, inside its range; its own offset when it cannot move.
Point wheeledOffset(const ScrollView& scrollView, Point delta)
{
    Point offset = scrollView.contentOffset();
    Point minimum = scrollView.minimumContentOffset();
    Point maximum = scrollView.maximumContentOffset();
    return { std::clamp(offset.x + delta.x, minimum.x, maximum.x),
        std::clamp(offset.y + delta.y, minimum.y, maximum.y) };
}

} // namespace

std::vector<Point> PointerTouches::fingers(Point point) const
{
    if (!m_pinch)
        return { point };
    Point spread { pinchSpread + point.x - m_pressed.x, point.y - m_pressed.y };
    return { { m_pressed.x - spread.x, m_pressed.y - spread.y }, { m_pressed.x + spread.x, m_pressed.y + spread.y } };
}

void PointerTouches::press(Point point, bool pinch)
{
    cancel();
    auto window = hitAt(point).first;
    if (!window)
        return;
    m_window = window;
    m_pressed = point;
    m_pinch = pinch;
    std::vector<Point> local;
    for (Point finger : fingers(point))
        local.push_back(inWindow(*window, finger));
    window->touchDispatcher().touchesBegan(local);
}

void PointerTouches::move(Point point)
{
    auto window = m_window.lock();
    if (!window)
        return;
    std::vector<Point> local;
    for (Point finger : fingers(point))
        local.push_back(inWindow(*window, finger));
    window->touchDispatcher().touchesMoved(local);
}

void PointerTouches::release()
{
    if (auto window = std::exchange(m_window, {}).lock())
        window->touchDispatcher().touchesEnded();
}

void PointerTouches::cancel()
{
    if (auto window = std::exchange(m_window, {}).lock())
        window->touchDispatcher().touchesCancelled();
}

void PointerTouches::wheel(Point point, Point delta)
{
    auto [window, hit] = hitAt(point);
    for (auto view = hit; view; view = view->superview()) {
        if (auto map = std::dynamic_pointer_cast<MapView>(view); map && map->isZoomEnabled()) {
            Point inMap = map->convertPointFromView(inWindow(*window, point), nullptr);
            return map->zoomBy(std::exp2(-delta.y / wheelPerDoubling), inMap);
        }
        auto scrollView = std::dynamic_pointer_cast<ScrollView>(view);
        if (!scrollView || !scrollView->isScrollEnabled())
            continue;
        Point target = wheeledOffset(*scrollView, delta);
        if (target == scrollView->contentOffset())
            continue; // At its end: the wheel moves the scroller around it, if any.
        // As a short drag, so that the delegate hears what a finger would tell it (a list loads
        // more when its end comes in sight).
        scrollView->beginDragging();
        scrollView->dragToContentOffset(target);
        scrollView->endDragging();
        return;
    }
}

} // namespace kit::ui
