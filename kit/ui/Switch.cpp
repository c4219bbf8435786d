/*
 * Keeps the on/off value and flips it when a touch ends inside the control.
 */
#include "kit/ui/Switch.h"

namespace kit::ui {

std::shared_ptr<Switch> Switch::create(Rect frame)
{
    return std::make_shared<Switch>(frame);
}

// Only the origin of the frame is used; the size is fixed.
Switch::Switch(Rect frame)
    : Control({ frame.origin, { 51, 31 } })
{
}

void Switch::setOn(bool on, bool)
{
    m_on = on;
    setNeedsDisplay();
}

void Switch::endTrackingWithTouch(Touch* touch)
{
    if (!touch || !isTouchInside())
        return;
    // The value changes before the actions are sent, so handlers read the new one.
    setOn(!m_on, true);
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

std::vector<std::string> Switch::debugAttributes() const
{
    auto words = Control::debugAttributes();
    words.insert(words.begin(), m_on ? "on" : "off");
    return words;
}

} // namespace kit::ui
