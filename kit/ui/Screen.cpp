/*
 * Reads the screen's geometry from the current device's configuration at each call and stores no
 * copy.
 */
#include "kit/ui/Screen.h"

#include "kit/ui/Application.h"
#include "kit/ui/Device.h"

namespace kit::ui {

Screen& Screen::mainScreen()
{
    static Screen screen;
    return screen;
}

Rect Screen::bounds() const
{
    return { { 0, 0 }, Device::currentDevice().configuration().screenSize };
}

double Screen::scale() const
{
    return Device::currentDevice().configuration().scale;
}

Rect Screen::applicationFrame() const
{
    Rect frame = bounds();
    if (Application::sharedApplication().isStatusBarHidden())
        return frame;
    // With the bar shown, a 320 by 480 screen gives { 0, 20, 320, 460 }.
    return { 0, statusBarHeight, frame.width(), frame.height() - statusBarHeight };
}

} // namespace kit::ui
