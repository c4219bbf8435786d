// The zelmora program: the phone client on our own platform layer. It starts the application with
// ZelmoraAppDelegate and runs the main run loop until it is told to stop (SIGINT or SIGTERM). With
// --console, commands on standard input drive the application's key window and its view tree is
// printed after each, so a person or a script can use the application from a terminal.

#include "App/BuiltScreens.h"
#include "App/LaunchArguments.h"
#include "App/ZelmoraAppDelegate.h"
#include "App/ZelmoraConsole.h"
#include "Connect/ServiceHosts.h"
#include "Handoff/ScreenRegistry.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/Application.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <malloc.h>
#include <thread>

namespace {

// Takes a flag out of the arguments; answers whether it was there.
bool takeFlag(std::vector<std::string>& arguments, const std::string& flag)
{
    auto found = std::find(arguments.begin(), arguments.end(), flag);
    if (found == arguments.end())
        return false;
    arguments.erase(found);
    return true;
}

std::string usage()
{
    return zelmora::LaunchArguments::usage()
        + "  --console               drive the application from standard input (type help for the commands)\n";
}

int fail(const std::string& message)
{
    std::cerr << "zelmora: " << message << "\n" << usage();
    return 2;
}

// Pictures, canvases and decoded pages are megabytes each. glibc raises its threshold for giving a
// block a mapping of its own to the size of each such block freed; after that they are carved from
// the heap, and the gaps they leave stay with the process. A fixed threshold hands each back to the
// system when it is freed, as the phone platform's allocator does with large blocks; below it (the
// avatars and icons of a list) nothing changes.
void returnLargeBlocksWhenFreed()
{
    constexpr int kLargeBlock = 1 << 20;
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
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
[[noreturn]] void endProcess()
{
    kit::ui::Application::sharedApplication().terminate();
    std::cout.flush();
    std::cerr.flush();
    std::quick_exit(0);
}

} // namespace

int main(int argc, char** argv)
{
    returnLargeBlocksWhenFreed();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    bool console = takeFlag(arguments, "--console");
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

    stopOnSignals();
    launch.value().applyPlatformSettings();
    if (auto writable = kit::Paths::checkWritable(); writable.isError()) {
        std::cerr << "zelmora: " << writable.error().message << "\n";
        return 1;
    }
    zelmora::registerBuiltScreens(zelmora::ScreenRegistry::shared());
    launch.value().launch(zelmora::ZelmoraAppDelegate::create());
    kit::log::info("zelmora: started");
    if (console) {
        zelmora::ZelmoraConsole front;
        front.run(std::cin, std::cout);
    } else {
        kit::RunLoop::main().run();
    }
    endProcess();
}
