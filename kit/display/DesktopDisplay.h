#pragma once

// The application on a desktop: a window that shows the screen as ViewPainter pictures it, and
// the desktop's mouse and keyboard as the phone's finger and keyboard.
//
// It is one more source of the main run loop, never a thread of its own and never polled: the loop
// waits on the display server's connection together with its tasks and posts, hands the window's
// events to the input when the connection has something to read, and, before it sleeps, steps the
// animations and redraws the window where something on the screen changed (DisplayCycle's dirty
// region), paced by FramePacer. While something moves on the screen it wakes the loop
// for the next frame; otherwise it lets it sleep.

#include "kit/foundation/Result.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/DisplayCycle.h"
#include "kit/ui/FramePacer.h"

#include <memory>
#include <string>

namespace kit::display {

class DesktopInput;
class DesktopWindow;

class DesktopDisplay {
public:
    // Rounds of input and drawing before the loop sleeps; more input makes it turn again first.
    static constexpr int roundsBeforeWaiting = 4;
    // A wake this close to a frame's time draws the frame rather than sleeping again for it.
    static constexpr double frameSlack = 0.002;

    // Opens the window on the desktop named by the environment (DISPLAY, WAYLAND_DISPLAY). Call
    // on the main run loop's thread once the application has launched.
    static Result<std::unique_ptr<DesktopDisplay>> open(const std::string& title);
    ~DesktopDisplay();
    DesktopDisplay(const DesktopDisplay&) = delete;
    DesktopDisplay& operator=(const DesktopDisplay&) = delete;

private:
    explicit DesktopDisplay(std::unique_ptr<DesktopWindow> window);
    void listen(int descriptor);
    void handleEvents();
    void beforeWaiting();
    void wakeForAnimations();
    void wakeAt(double time);

    std::unique_ptr<DesktopWindow> m_window;
    std::unique_ptr<DesktopInput> m_input;
    RunLoop::WatchId m_watch = 0;
    RunLoop::ObserverId m_observer = 0;
    RunLoop::TaskId m_wakeTask = 0;
    double m_wakeTime = 0;
    kit::ui::FramePacer m_pacer { kit::ui::DisplayCycle::frameInterval };
};

} // namespace kit::display
