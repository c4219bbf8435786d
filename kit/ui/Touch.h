#pragma once

// One finger on the screen, from touch-down to lift. The same Touch object goes with every phase,
// so views and gesture recognisers can tell the fingers of a multi-touch sequence apart.

#include "kit/graphics/Geometry.h"

#include <memory>
#include <vector>

namespace kit::ui {

class View;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

class Touch {
public:
    // `root` is the view (normally a window) in whose coordinates the locations are given.
    Touch(std::weak_ptr<View> root, Point location, double timestamp, int tapCount);

    // The location in `view`'s coordinates (in the root's when `view` is null).
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;

    TouchPhase phase() const { return m_phase; }
    double timestamp() const { return m_timestamp; }
    int tapCount() const { return m_tapCount; }
    std::shared_ptr<View> view() const { return m_view.lock(); }
    std::shared_ptr<View> root() const { return m_root.lock(); }

    // Moves the touch on; called by whoever delivers touches (the window).
    void update(TouchPhase phase, Point location, double timestamp);
    void setView(std::weak_ptr<View> view) { m_view = std::move(view); }

private:
    Point convert(Point location, const View* view) const;

    std::weak_ptr<View> m_root;
    std::weak_ptr<View> m_view;
    Point m_location;
    Point m_previousLocation;
    double m_timestamp;
    int m_tapCount;
    TouchPhase m_phase = TouchPhase::Began;
};

using TouchSet = std::vector<std::shared_ptr<Touch>>;

// The event that carries touches; views receive it beside the touches that changed.
struct Event {
    TouchSet allTouches;
    double timestamp = 0;
};

} // namespace kit::ui
