#pragma once

// SDL, opened when the program first shows a window rather than when it starts. A program without a
// window (the console, a script, the screen gallery) so never maps SDL and the forty libraries it
// brings (Wayland, X's input and screen extensions, the sound servers and their codecs) into its
// memory.
//
// The window code calls SDL through sdl().Name(...) in place of SDL_Name(...). Only
// DesktopDisplay::open loads the library; everything else runs after it has succeeded.

#include "kit/foundation/Result.h"

#include <SDL.h>

// SDL_syswm.h brings the window systems' headers, whose macros (None, Status, Bool) clash with kit's
// words: only DisplayConnection.cpp includes it.
struct SDL_SysWMinfo;

// The SDL functions the window code calls, by their names without the "SDL_" prefix; and with
// GetWindowWMInfo, declared apart, every one.
#define KIT_SDL_FUNCTIONS(X)                                                                                           \
    X(SetHint)                                                                                                         \
    X(InitSubSystem)                                                                                                   \
    X(QuitSubSystem)                                                                                                   \
    X(GetError)                                                                                                        \
    X(GetCurrentVideoDriver)                                                                                           \
    X(PumpEvents)                                                                                                      \
    X(PeepEvents)                                                                                                      \
    X(GetModState)                                                                                                     \
    X(GetMouseState)                                                                                                   \
    X(GetDisplayUsableBounds)                                                                                          \
    X(CreateWindow)                                                                                                    \
    X(DestroyWindow)                                                                                                   \
    X(GetWindowID)                                                                                                     \
    X(GetWindowSurface)                                                                                                \
    X(UpdateWindowSurfaceRects)                                                                                        \
    X(CreateRGBSurfaceWithFormatFrom)                                                                                  \
    X(SetSurfaceBlendMode)                                                                                             \
    X(UpperBlit)                                                                                                       \
    X(FreeSurface)                                                                                                     \
    X(GetClipboardText)                                                                                                \
    X(free)                                                                                                            \
    X(LoadObject)                                                                                                      \
    X(LoadFunction)

#define KIT_SDL_EVERY_FUNCTION(X)                                                                                      \
    KIT_SDL_FUNCTIONS(X)                                                                                               \
    X(GetWindowWMInfo)

namespace kit::display {

struct SdlLibrary {
#define KIT_SDL_DECLARE(name) decltype(&::SDL_##name) name = nullptr;
    KIT_SDL_FUNCTIONS(KIT_SDL_DECLARE)
#undef KIT_SDL_DECLARE
    SDL_bool(SDLCALL* GetWindowWMInfo)(SDL_Window*, SDL_SysWMinfo*) = nullptr;

    // Opens the library the program was built against, once; later calls give the same answer.
    static Result<const SdlLibrary*> load();
};

// The library load() opened. Call only once it has succeeded.
const SdlLibrary& sdl();

} // namespace kit::display
