#include "kit/display/DesktopDisplay.h"

#include "kit/display/DesktopInput.h"
#include "kit/display/DesktopWindow.h"
#include "kit/display/DeviceKeys.h"
#include "kit/display/DisplayConnection.h"
#include "kit/foundation/Log.h"
#include "kit/ui/Application.h"
#include "kit/ui/DisplayCycle.h"
#include "kit/ui/Window.h"

#include <SDL.h>

namespace kit::display {

namespace {

void setHints()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); // The program's own thread takes SIGINT and SIGTERM.
    // The window's pixels go to the display server as they are (shared memory on X11): exactly the
    // picture's, and no graphics driver spinning threads of its own.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
}

} // namespace

Result<std::unique_ptr<DesktopDisplay>> DesktopDisplay::open(const std::string& title)
{
    setHints();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return makeError(std::string("no desktop display: ") + SDL_GetError());
    auto window = DesktopWindow::open(title);
    if (window.isError()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return window.error();
    }
    auto descriptor = DisplayConnection::descriptor(window.value()->handle());
    if (!descriptor) {
        window.value().reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return makeError(
            std::string("the display server's connection is out of reach on ") + SDL_GetCurrentVideoDriver());
    }
    std::unique_ptr<DesktopDisplay> display(new DesktopDisplay(std::move(window.value())));
    display->listen(*descriptor);
    log::info("window: " + DeviceKeys::help());
    return display;
}

DesktopDisplay::DesktopDisplay(std::unique_ptr<DesktopWindow> window)
    : m_window(std::move(window))
    , m_input(std::make_unique<DesktopInput>(*m_window))
{
}

DesktopDisplay::~DesktopDisplay()
{
    RunLoop::main().unwatch(m_watch);
    RunLoop::main().removeBeforeWaitingObserver(m_observer);
    m_input.reset();
    m_window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void DesktopDisplay::listen(int descriptor)
{
    m_watch = RunLoop::main().watchReadable(descriptor, [this] { handleEvents(); });
    m_observer = RunLoop::main().addBeforeWaitingObserver([this] { beforeWaiting(); });
}

void DesktopDisplay::handleEvents()
{
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (!m_input->handle(event))
            RunLoop::main().stop(); // The window was closed: the program ends.
    }
}

// Drawing talks to the display server, which may hand over events with its answer; they are read
// from the connection then, and would not wake the loop, so they are taken before it sleeps.
void DesktopDisplay::beforeWaiting()
{
    for (int round = 0; round < roundsBeforeWaiting; ++round) {
        handleEvents();
        if (!takeScreenChange())
            return;
        m_window->present();
    }
    RunLoop::main().post([] {}); // Input kept coming while the window was drawn: look again first.
}

// Windows are laid out first, so that what their layout changes goes into this frame.
bool DesktopDisplay::takeScreenChange()
{
    for (auto& window : kit::ui::Application::sharedApplication().windows()) {
        if (!window->isHidden())
            window->layoutIfNeeded();
    }
    return kit::ui::DisplayCycle::shared().takeScreenChange();
}

} // namespace kit::display
