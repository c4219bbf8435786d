#include "kit/display/DisplayConnection.h"

#include "kit/display/SdlLibrary.h"

#include <SDL_syswm.h>

namespace kit::display {

namespace {

#if defined(SDL_VIDEO_DRIVER_WAYLAND)
// SDL loads the Wayland client library itself; its descriptor function is looked up there, so the
// program needs the library only on a Wayland desktop.
std::optional<int> waylandDescriptor(struct wl_display* display)
{
    static void* library = sdl().LoadObject("libwayland-client.so.0");
    if (!library)
        return std::nullopt;
    using GetFd = int (*)(struct wl_display*);
    auto getFd = reinterpret_cast<GetFd>(sdl().LoadFunction(library, "wl_display_get_fd"));
    if (!getFd)
        return std::nullopt;
    return getFd(display);
}
#endif

} // namespace

std::optional<int> DisplayConnection::descriptor(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdl().GetWindowWMInfo(window, &info))
        return std::nullopt;
    switch (info.subsystem) {
#if defined(SDL_VIDEO_DRIVER_X11)
    case SDL_SYSWM_X11:
        return ConnectionNumber(info.info.x11.display);
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    case SDL_SYSWM_WAYLAND:
        return waylandDescriptor(info.info.wl.display);
#endif
    default:
        return std::nullopt;
    }
}

} // namespace kit::display
