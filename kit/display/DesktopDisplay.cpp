#include "kit/display/DesktopDisplay.h"

#include "kit/display/DesktopInput.h"
#include "kit/display/DesktopWindow.h"
#include "kit/display/DeviceKeys.h"
#include "kit/display/DisplayConnection.h"
#include "kit/display/SdlLibrary.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/Log.h"
#include "kit/ui/DisplayCycle.h"
#include "kit/ui/FrameAnimation.h"
#include "kit/ui/ScreenPicture.h"

#include <algorithm>

namespace kit::display {

namespace {

void setHints()
{
    sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); // The program's own thread takes SIGINT and SIGTERM.
    // The window's pixels go to the display server as they are (shared memory on X11): exactly the
    // picture's, and no graphics driver spinning threads of its own.
    sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    sdl().SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    sdl().SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
}

} // namespace

Result<std::unique_ptr<DesktopDisplay>> DesktopDisplay::open(const std::string& title)
{
    KIT_TRY(SdlLibrary::load());
    setHints();
    if (sdl().InitSubSystem(SDL_INIT_VIDEO) != 0)
        return makeError(std::string("no desktop display: ") + sdl().GetError());
    auto window = DesktopWindow::open(title);
    if (window.isError()) {
        sdl().QuitSubSystem(SDL_INIT_VIDEO);
        return window.error();
    }
    auto descriptor = DisplayConnection::descriptor(window.value()->handle());
    if (!descriptor) {
        window.value().reset();
        sdl().QuitSubSystem(SDL_INIT_VIDEO);
        return makeError(
            std::string("the display server's connection is out of reach on ") + sdl().GetCurrentVideoDriver());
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
    if (m_wakeTask)
        RunLoop::main().cancel(m_wakeTask);
    kit::ui::DisplayCycle::shared().setShownOnDisplay(false);
    RunLoop::main().unwatch(m_watch);
    RunLoop::main().removeBeforeWaitingObserver(m_observer);
    m_input.reset();
    m_window.reset();
    sdl().QuitSubSystem(SDL_INIT_VIDEO);
}

void DesktopDisplay::listen(int descriptor)
{
    kit::ui::DisplayCycle::shared().setShownOnDisplay(true);
    m_watch = RunLoop::main().watchReadable(descriptor, [this] { handleEvents(); });
    m_observer = RunLoop::main().addBeforeWaitingObserver([this] { beforeWaiting(); });
}

void DesktopDisplay::handleEvents()
{
    sdl().PumpEvents();
    SDL_Event event;
    while (sdl().PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (!m_input->handle(event))
            RunLoop::main().stop(); // The window was closed: the program ends.
    }
}

// Drawing talks to the display server, which may hand over events with its answer; they are read
// from the connection then, and would not wake the loop, so they are taken before it sleeps. The
// window shows its frames as the pacer lets it: what a click changes without waiting, and at most
// one a display refresh while changes keep coming (a drag, an animation).
void DesktopDisplay::beforeWaiting()
{
    auto& cycle = kit::ui::DisplayCycle::shared();
    for (int round = 0; round < roundsBeforeWaiting; ++round) {
        handleEvents();
        double now = Clock::current().monotonic();
        cycle.stepAnimations(now);
        if (!kit::ui::ScreenPicture::hasChanges())
            return wakeForAnimations();
        double due = m_pacer.nextFrameTime();
        if (now + frameSlack < due)
            return wakeAt(due);
        m_window->present();
        m_pacer.frameShown(now);
    }
    RunLoop::main().post([] {}); // Input kept coming while the window was drawn: look again first.
}

// Nothing moving: the loop sleeps until something else wakes it.
void DesktopDisplay::wakeForAnimations()
{
    double next = kit::ui::DisplayCycle::shared().nextAnimationChange();
    if (next != kit::ui::FrameAnimation::never)
        wakeAt(std::max(next, m_pacer.nextFrameTime()));
}

void DesktopDisplay::wakeAt(double time)
{
    if (m_wakeTask && m_wakeTime <= time)
        return; // An earlier wake looks again anyway.
    if (m_wakeTask)
        RunLoop::main().cancel(m_wakeTask);
    m_wakeTime = time;
    double delay = std::max(0.0, time - Clock::current().monotonic());
    m_wakeTask = RunLoop::main().postAfter(delay, [this] { m_wakeTask = 0; });
}

} // namespace kit::display
