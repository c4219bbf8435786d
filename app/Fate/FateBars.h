#pragma once

// What the matching screens share about the platform's bars: whether the system is version 7 or
// later (the platform's Foundation version number above 993) and the tinted bar of their pushed
// and presented screens.

namespace kit::ui {
class NavigationBar;
}

namespace zelmora {

class FateBars {
public:
    static bool isVersion7OrLater();
    // Version 7 and later: the application's pink tint, white buttons and a white title without shadow.
    // Before: the bar picture "nav_bg" tinted RGB(245, 117, 146).
    static void tint(kit::ui::NavigationBar& bar);
};

} // namespace zelmora
