#pragma once

// The device's screen: its bounds in points and scale come from the configured Device; the
// application frame leaves out the status bar while it is shown.

#include "kit/graphics/Geometry.h"

namespace kit::ui {

class Screen {
public:
    static Screen& mainScreen();
    static constexpr double statusBarHeight = 20;

    Rect bounds() const;
    double scale() const;
    Rect applicationFrame() const;
};

} // namespace kit::ui
