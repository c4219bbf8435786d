#pragma once

// Controls: views that track touches themselves and send target-actions for their events. The
// state bits (highlighted, disabled, selected) change what a control shows; a disabled control
// takes no touches. A touch counts as inside while it stays within 70 points of the bounds, as on
// the platform.

#include "kit/ui/EnumFlags.h"
#include "kit/ui/View.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kit::ui {

enum class ControlEvent : unsigned {
    TouchDown = 1 << 0,
    TouchDownRepeat = 1 << 1,
    TouchDragInside = 1 << 2,
    TouchDragOutside = 1 << 3,
    TouchDragEnter = 1 << 4,
    TouchDragExit = 1 << 5,
    TouchUpInside = 1 << 6,
    TouchUpOutside = 1 << 7,
    TouchCancel = 1 << 8,
    ValueChanged = 1 << 12,
    EditingDidBegin = 1 << 16,
    EditingChanged = 1 << 17,
    EditingDidEnd = 1 << 18,
    EditingDidEndOnExit = 1 << 19,
    AllTouchEvents = 0x00000FFF,
    AllEditingEvents = 0x000F0000,
    AllEvents = 0xFFFFFFFF,
};
KIT_UI_ENUM_FLAGS(ControlEvent)

enum class ControlState : unsigned {
    Normal = 0,
    Highlighted = 1 << 0,
    Disabled = 1 << 1,
    Selected = 1 << 2,
};
KIT_UI_ENUM_FLAGS(ControlState)

enum class ControlContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ControlContentVerticalAlignment { Center, Top, Bottom, Fill };

class Control : public View {
public:
    using Action = std::function<void(Control& sender)>;
    using TargetId = std::uint64_t;
    static constexpr double touchSlop = 70;

    static std::shared_ptr<Control> create(Rect frame = {});
    explicit Control(Rect frame = {});

    TargetId addTarget(ControlEvent events, Action action);
    TargetId addTarget(ControlEvent events, std::function<void()> action);
    void removeTarget(TargetId target);
    void removeAllTargets();
    bool hasActionsFor(ControlEvent events) const;
    // Runs the actions of every target registered for any of `events`, in the order they were added.
    virtual void sendActionsForControlEvents(ControlEvent events);

    ControlState state() const;
    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    bool isTracking() const { return m_tracking; }
    bool isTouchInside() const { return m_touchInside; }
    ControlContentHorizontalAlignment contentHorizontalAlignment() const { return m_horizontalAlignment; }
    void setContentHorizontalAlignment(ControlContentHorizontalAlignment alignment);
    ControlContentVerticalAlignment contentVerticalAlignment() const { return m_verticalAlignment; }
    void setContentVerticalAlignment(ControlContentVerticalAlignment alignment);

    std::shared_ptr<View> hitTest(Point point, const Event* event) override;
    void touchesBegan(const TouchSet& touches, const Event* event) override;
    void touchesMoved(const TouchSet& touches, const Event* event) override;
    void touchesEnded(const TouchSet& touches, const Event* event) override;
    void touchesCancelled(const TouchSet& touches, const Event* event) override;
    std::vector<std::string> debugAttributes() const override;

protected:
    // Tracking hooks for subclasses (a switch toggles when a touch ends inside).
    virtual bool beginTrackingWithTouch(Touch&) { return true; }
    virtual bool continueTrackingWithTouch(Touch&) { return true; }
    virtual void endTrackingWithTouch(Touch*) { }
    virtual void cancelTracking() { }
    // Called after any state bit changed.
    virtual void stateDidChange() { setNeedsLayout(); }

private:
    bool isInsideSlop(Point point) const;

    struct Target {
        TargetId id;
        ControlEvent events;
        Action action;
    };
    std::vector<Target> m_targets;
    TargetId m_nextTarget = 1;
    ControlContentHorizontalAlignment m_horizontalAlignment = ControlContentHorizontalAlignment::Center;
    ControlContentVerticalAlignment m_verticalAlignment = ControlContentVerticalAlignment::Center;
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_tracking = false;
    bool m_touchInside = false;
};

} // namespace kit::ui
