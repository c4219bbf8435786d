/*
 * Turns the display's frame time into a frame index and asks the view to redraw only when that
 * index differs across a step. beforeFrame records the index before the time moves on and
 * afterFrame compares against it, so they must run in that order around each step. The view is
 * held weakly, and once it is gone the sequence counts as ended.
 */
#include "kit/ui/FrameSequence.h"

#include "kit/ui/DisplayCycle.h"
#include "kit/ui/PaintedArea.h"
#include "kit/ui/View.h"

#include <algorithm>
#include <cmath>

namespace kit::ui {

FrameSequence::FrameSequence(std::weak_ptr<View> view, double start, double frameSeconds, size_t count, int cycles)
    : m_view(std::move(view))
    , m_start(start)
    , m_frameSeconds(frameSeconds)
    , m_count(std::max<size_t>(count, 1))
    , m_cycles(cycles)
{
}

double FrameSequence::end() const
{
    return m_cycles > 0 ? m_start + m_frameSeconds * double(m_count) * m_cycles : never;
}

size_t FrameSequence::frameAt(double time) const
{
    if (time <= m_start || m_frameSeconds <= 0)
        return 0;
    auto passed = static_cast<long long>(std::floor((std::min(time, end()) - m_start) / m_frameSeconds));
    // With four frames of 0.5 s and two cycles from 10, time 12.6 gives floor(5.2) = 5, so frame
    // 1. At the end, 14, the count is 8, which the modulo would wrap to frame 0.
    if (time >= end())
        passed = static_cast<long long>(m_count) - 1; // The last frame, until the view stops.
    return static_cast<size_t>(passed) % m_count;
}

void FrameSequence::beforeFrame()
{
    m_shownFrame = frameAt(DisplayCycle::shared().frameTime());
}

void FrameSequence::afterFrame()
{
    auto view = m_view.lock();
    if (view && frameAt(DisplayCycle::shared().frameTime()) != m_shownFrame)
        view->screenChanged();
}

double FrameSequence::nextChange(double now) const
{
    auto view = m_view.lock();
    if (!view || m_frameSeconds <= 0 || !PaintedArea::place(*view))
        return never;
    if (now < m_start)
        return m_start;
    double next = m_start + (std::floor((now - m_start) / m_frameSeconds) + 1) * m_frameSeconds;
    return next < end() ? next : never;
}

bool FrameSequence::hasEnded(double now) const
{
    return m_view.expired() || now >= end();
}

void FrameSequence::didEnd()
{
    if (auto view = m_view.lock())
        view->screenChanged();
}

} // namespace kit::ui
