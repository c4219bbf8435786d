#pragma once

// What the registration screens share: the device kind they lay out for, content below the bars
// from version 7 on, and the disclaimer they open.

#include <memory>

namespace kit::ui {
class ViewController;
}

namespace zelmora {

class RegisterScreens {
public:
    // YES unless the device reports the tablet idiom; tablets place the content further right and down.
    static bool isIPhoneDevice();
    static void layOutBelowBars(kit::ui::ViewController& screen);
    static bool isVersion7OrLater();
    // Pushes the disclaimer on the screen's navigation, animated.
    static void pushDisclaimer(kit::ui::ViewController& screen);
};

} // namespace zelmora
