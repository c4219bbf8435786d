#pragma once

// A desktop pointer as the phone's finger. A press, its moves and its release become one touch
// sequence through the touch dispatcher of the topmost shown window that takes the press; with the
// pinch modifier held, two fingers that spread and close as the pointer moves away from where it
// was pressed and back. The wheel drags the scroll view under the pointer, or zooms the map there
// about the pointer, as desktop maps do (towards the content's start, away from the person: closer).
// Points are the screen's.

#include "kit/graphics/Geometry.h"

#include <memory>
#include <vector>

namespace kit::ui {

class Window;

class PointerTouches {
public:
    // How far each finger of a pinch starts from the press.
    static constexpr double pinchSpread = 50;
    // The wheel's travel that shows a map twice as close (or as far).
    static constexpr double wheelPerDoubling = 80;

    void press(Point point, bool pinch);
    void move(Point point);
    void release();
    // The window lost the pointer: the touches are cancelled.
    void cancel();
    bool isPressed() const { return !m_window.expired(); }
    // Moves the content under `point` by `delta` points towards its end (negative: its start).
    void wheel(Point point, Point delta);

private:
    std::vector<Point> fingers(Point point) const;

    std::weak_ptr<Window> m_window;
    Point m_pressed;
    bool m_pinch = false;
};

} // namespace kit::ui
