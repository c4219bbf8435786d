/*
 * Keeps a finger's current and previous location in the root's coordinates and converts them only
 * when asked, so a view that moves during the touch still gets correct values.
 */
#include "kit/ui/Touch.h"

#include "kit/ui/View.h"

namespace kit::ui {

Touch::Touch(std::weak_ptr<View> root, Point location, double timestamp, int tapCount)
    : m_root(std::move(root))
    , m_location(location)
    , m_previousLocation(location)
    , m_timestamp(timestamp)
    , m_tapCount(tapCount)
{
}

Point Touch::locationInView(const View* view) const
{
    return convert(m_location, view);
}

Point Touch::previousLocationInView(const View* view) const
{
    return convert(m_previousLocation, view);
}

Point Touch::convert(Point location, const View* view) const
{
    auto root = m_root.lock();
    // Without a view, or once the root is gone, the stored location is returned unconverted.
    if (!view || !root)
        return location;
    return view->convertPointFromView(location, root.get());
}

void Touch::update(TouchPhase phase, Point location, double timestamp)
{
    // Must come before the new location is stored, or the previous one is lost.
    m_previousLocation = m_location;
    m_location = location;
    m_phase = phase;
    m_timestamp = timestamp;
}

} // namespace kit::ui
