#pragma once

// The file descriptor of the connection to the desktop's display server under an SDL window, for
// the run loop to wait on: the X server's socket, or the Wayland compositor's. Kept apart because
// the window system's headers define words (Status, None, Bool) that the rest of kit uses.

#include <optional>

struct SDL_Window;

namespace kit::display {

class DisplayConnection {
public:
    static std::optional<int> descriptor(SDL_Window* window);
};

} // namespace kit::display
