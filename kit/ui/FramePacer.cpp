#include "kit/ui/FramePacer.h"

namespace kit::ui {

FramePacer::FramePacer(double interval)
    : m_interval(interval)
{
}

double FramePacer::nextFrameTime() const
{
    return m_lastCameAlone ? m_lastFrame : m_lastFrame + m_interval;
}

void FramePacer::frameShown(double now)
{
    // A frame comes alone when the screen was quiet for a whole refresh before the one it came in.
    m_lastCameAlone = now - m_lastFrame >= 2 * m_interval;
    m_lastFrame = now;
}

} // namespace kit::ui
