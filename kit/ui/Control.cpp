/*
 * Turns touches into control events and runs the actions registered for them. The began, moved and
 * ended handlers read the first touch of the set, bring the tracking, inside and highlight flags
 * up to date, and then hand a mask of event bits to sendActionsForControlEvents. The flag setters
 * return early when nothing changes, so stateDidChange and the redraw follow real changes only.
 */
#include "kit/ui/Control.h"

#include <algorithm>

namespace kit::ui {

std::shared_ptr<Control> Control::create(Rect frame)
{
    return std::make_shared<Control>(frame);
}

Control::Control(Rect frame)
    : View(frame)
{
}

Control::TargetId Control::addTarget(ControlEvent events, Action action)
{
    // Ids count up from 1 and are not reused after a removal, so an old id cannot remove a newer
    // target.
    TargetId id = m_nextTarget++;
    m_targets.push_back({ id, events, std::move(action) });
    return id;
}

Control::TargetId Control::addTarget(ControlEvent events, std::function<void()> action)
{
    // The lambda takes a Control&, so it fits only the Action overload and this call does not
    // recurse.
    return addTarget(events, [action = std::move(action)](Control&) { action(); });
}

void Control::removeTarget(TargetId target)
{
    m_targets.erase(std::remove_if(m_targets.begin(), m_targets.end(), [&](const Target& t) { return t.id == target; }),
        m_targets.end());
}

void Control::removeAllTargets()
{
    m_targets.clear();
}

bool Control::hasActionsFor(ControlEvent events) const
{
    return std::any_of(m_targets.begin(), m_targets.end(), [&](const Target& t) { return hasAny(t.events, events); });
}

void Control::sendActionsForControlEvents(ControlEvent events)
{
    auto keepAlive = sharedSelf<Control>(); // An action may remove this control from the screen.
    // Iterates over a copy, because an action may add or remove targets; one removed midway still
    // runs this time.
    for (auto& target : std::vector(m_targets)) {
        // A target registered for both TouchDown and TouchDownRepeat runs once on a double tap, as
        // both bits arrive in one mask.
        if (hasAny(target.events, events) && target.action)
            target.action(*this);
    }
}

ControlState Control::state() const
{
    ControlState state = ControlState::Normal;
    if (m_highlighted)
        state |= ControlState::Highlighted;
    if (!m_enabled)
        state |= ControlState::Disabled;
    if (m_selected)
        state |= ControlState::Selected;
    return state;
}

void Control::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    // Cleared directly rather than through setHighlighted, so that stateDidChange runs once for
    // both bits.
    if (!enabled)
        m_highlighted = false;
    screenChanged(); // Controls show their state, some in draw() alone.
    stateDidChange();
}

void Control::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    screenChanged();
    stateDidChange();
}

void Control::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    screenChanged();
    stateDidChange();
}

void Control::setContentHorizontalAlignment(ControlContentHorizontalAlignment alignment)
{
    m_horizontalAlignment = alignment;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(ControlContentVerticalAlignment alignment)
{
    m_verticalAlignment = alignment;
    setNeedsLayout();
}

std::shared_ptr<View> Control::hitTest(Point point, const Event* event)
{
    if (!m_enabled)
        return nullptr;
    return View::hitTest(point, event);
}

bool Control::isInsideSlop(Point point) const
{
    // Negative insets enlarge the rectangle: bounds 100 points wide from 0 reach from -70 to 170.
    return bounds().insetBy(-touchSlop, -touchSlop).contains(point);
}

void Control::touchesBegan(const TouchSet& touches, const Event*)
{
    auto keepAlive = sharedSelf<Control>();
    Touch& touch = *touches.front();
    // When the hook returns false, the later tracking hooks are skipped, but highlighting and
    // events go on.
    m_tracking = beginTrackingWithTouch(touch);
    m_touchInside = true;
    setHighlighted(true);
    ControlEvent events = ControlEvent::TouchDown;
    if (touch.tapCount() > 1)
        events |= ControlEvent::TouchDownRepeat;
    sendActionsForControlEvents(events);
}

void Control::touchesMoved(const TouchSet& touches, const Event*)
{
    auto keepAlive = sharedSelf<Control>();
    Touch& touch = *touches.front();
    bool wasInside = m_touchInside;
    m_touchInside = isInsideSlop(touch.locationInView(this));
    setHighlighted(m_touchInside);
    if (m_tracking)
        m_tracking = continueTrackingWithTouch(touch);
    ControlEvent events = m_touchInside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragOutside;
    // Going from 60 to 80 points outside the bounds sends TouchDragOutside and TouchDragExit
    // together.
    if (wasInside != m_touchInside)
        events |= m_touchInside ? ControlEvent::TouchDragEnter : ControlEvent::TouchDragExit;
    sendActionsForControlEvents(events);
}

void Control::touchesEnded(const TouchSet& touches, const Event*)
{
    auto keepAlive = sharedSelf<Control>();
    Touch& touch = *touches.front();
    m_touchInside = isInsideSlop(touch.locationInView(this));
    // Runs before the actions, so they see whatever the subclass's hook has changed.
    if (m_tracking)
        endTrackingWithTouch(&touch);
    m_tracking = false;
    setHighlighted(false);
    sendActionsForControlEvents(m_touchInside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
    // Reset only after the actions, which can still read isTouchInside(); keepAlive makes this
    // write valid if they released the control.
    m_touchInside = false;
}

void Control::touchesCancelled(const TouchSet&, const Event*)
{
    auto keepAlive = sharedSelf<Control>();
    if (m_tracking)
        cancelTracking();
    m_tracking = false;
    m_touchInside = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEvent::TouchCancel);
}

std::vector<std::string> Control::debugAttributes() const
{
    auto words = View::debugAttributes();
    if (m_highlighted)
        words.push_back("highlighted");
    if (m_selected)
        words.push_back("selected");
    if (!m_enabled)
        words.push_back("disabled");
    return words;
}

} // namespace kit::ui
