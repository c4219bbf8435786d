#pragma once

// The desktop's mouse and keyboard as the phone's finger and keyboard. The left button, its moves
// and its release are one finger (two, pinching, while Ctrl is held at the press); the wheel
// scrolls what is under the pointer; text, editing keys and the device keys go to
// HardwareKeyboard and DeviceKeys.

#include "kit/ui/PointerTouches.h"

union SDL_Event;

namespace kit::display {

class DesktopWindow;

class DesktopInput {
public:
    // Points the content moves for one notch of the wheel.
    static constexpr double wheelStep = 40;

    explicit DesktopInput(DesktopWindow& window)
        : m_window(window)
    {
    }

    // Answers false for the event that closes the window.
    bool handle(const SDL_Event& event);

private:
    void handleKey(const SDL_Event& event);
    void handleWheel(const SDL_Event& event);

    DesktopWindow& m_window;
    kit::ui::PointerTouches m_pointer;
};

} // namespace kit::display
