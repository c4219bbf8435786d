// The zelmora program: the phone client on our own platform layer. It starts the application with
// ZelmoraAppDelegate and runs the main run loop until it is told to stop (SIGINT or SIGTERM). With
// --window, a desktop window shows the screen and takes the mouse and keyboard as the phone's. With
// --console, commands on standard input drive the application's key window and its view tree is
// printed after each, so a person or a script can use the application from a terminal. Both may
// run at once; closing the window or quitting the console ends the program.

#include "App/BuiltScreens.h"
#include "App/LaunchArguments.h"
#include "App/ZelmoraAppDelegate.h"
#include "App/ZelmoraConsole.h"
#include "Connect/ServiceHosts.h"
#include "Handoff/ScreenRegistry.h"
#include "kit/display/DesktopDisplay.h"
#include "kit/foundation/Allocator.h"
#include "kit/foundation/CommandLine.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/FontMap.h"
#include "kit/net/CurlLibrary.h"
#include "kit/services/ImagePicker.h"
#include "kit/ui/Application.h"
#include "kit/ui/MapTileSource.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>

namespace {

std::string usage()
{
    return zelmora::LaunchArguments::usage()
        + "  --window                show the application in a desktop window (needs DISPLAY or WAYLAND_DISPLAY)\n"
          "  --photos DIR            the photo picker's library: the pictures of DIR (with --window the default is\n"
          "                          $XDG_PICTURES_DIR, else ~/Pictures)\n"
          "  --console               drive the application from standard input (type help for the commands)\n";
}

// The desktop's picture folder, for a person who gives none.
std::filesystem::path defaultPhotoFolder()
{
    if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures && *pictures)
        return pictures;
    const char* home = std::getenv("HOME");
    return home && *home ? std::filesystem::path(home) / "Pictures" : std::filesystem::path();
}

int fail(const std::string& message)
{
    std::cerr << "zelmora: " << message << "\n" << usage();
    return 2;
}

// Stops the main run loop when the process is asked to stop.
void stopOnSignals()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr); // Before any thread starts, so all inherit it.
    std::thread([signals] {
        int received = 0;
        sigwait(&signals, &received);
        kit::RunLoop::main().post([] { kit::RunLoop::main().stop(); });
    }).detach();
}

// Background threads (image decoding, the network, the console's reader) may still be at work: the
// process ends without destroying the statics they use, after the delegate has heard of the end.
[[noreturn]] void endProcess(int status)
{
    kit::ui::Application::sharedApplication().terminate();
    std::cout.flush();
    std::cerr.flush();
    std::quick_exit(status);
}

} // namespace

int main(int argc, char** argv)
{
    kit::Allocator::returnLargeBlocksWhenFreed();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    bool console = kit::CommandLine::takeFlag(arguments, "--console");
    bool window = kit::CommandLine::takeFlag(arguments, "--window");
    auto photos = kit::CommandLine::takeOption(arguments, "--photos");
    if (photos.isError())
        return fail(photos.error().message);
    auto launch = zelmora::LaunchArguments::take(arguments);
    if (launch.isError())
        return fail(launch.error().message);
    if (launch.value().help) {
        std::cout << usage();
        return 0;
    }
    if (auto hosts = zelmora::ServiceHosts::configure(arguments); hosts.isError())
        return fail(hosts.error().message);
    if (!arguments.empty())
        return fail("unknown option " + arguments.front());
    // The map stand-in draws the plain map the web host serves in tiles.
    kit::ui::MapTileSource::shared().setAddressTemplate(
        zelmora::ServiceHosts::shared().webHost + "/tiles/{z}/{x}/{y}{r}.png");

    stopOnSignals();
    // While the first screen is built, one after the other: the first screen's text needs the
    // faces first, and loading curl holds the dynamic loader's lock throughout.
    kit::CurlLibrary::loadingInBackground();
    kit::DispatchQueue::global().async([] {
        kit::media::FontMap::prepare();
        (void)kit::curl();
    });
    launch.value().applyPlatformSettings();
    if (auto writable = kit::Paths::checkWritable(); writable.isError()) {
        std::cerr << "zelmora: " << writable.error().message << "\n";
        return 1;
    }
    if (photos.value() || window)
        kit::services::ImagePicker::setLibraryFolder(
            photos.value() ? std::filesystem::path(*photos.value()) : defaultPhotoFolder());
    zelmora::registerBuiltScreens(zelmora::ScreenRegistry::shared());
    launch.value().launch(zelmora::ZelmoraAppDelegate::create());
    kit::log::info("zelmora: started");
    std::unique_ptr<kit::display::DesktopDisplay> display;
    if (window) {
        auto opened = kit::display::DesktopDisplay::open("Zelmora");
        if (opened.isError()) {
            std::cerr << "zelmora: " << opened.error().message << "\n";
            endProcess(1);
        }
        display = std::move(opened.value());
    }
    if (console) {
        zelmora::ZelmoraConsole front;
        front.run(std::cin, std::cout);
    } else {
        kit::RunLoop::main().run();
    }
    endProcess(0);
}
