// The zelmora program: the phone client on our own platform layer. It starts the application with
// ZelmoraAppDelegate and runs the main run loop until it is told to stop (SIGINT or SIGTERM).

#include "App/BuiltScreens.h"
#include "App/LaunchArguments.h"
#include "App/ScreenRegistry.h"
#include "App/ZelmoraAppDelegate.h"
#include "Connect/ServiceHosts.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/Application.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

namespace {

int fail(const std::string& message)
{
    std::cerr << "zelmora: " << message << "\n" << zelmora::LaunchArguments::usage();
    return 2;
}

// Ends the application on the main run loop when the process is asked to stop.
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
        kit::RunLoop::main().post([] {
            kit::ui::Application::sharedApplication().terminate();
            kit::RunLoop::main().stop();
        });
    }).detach();
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    auto launch = zelmora::LaunchArguments::take(arguments);
    if (launch.isError())
        return fail(launch.error().message);
    if (launch.value().help) {
        std::cout << zelmora::LaunchArguments::usage();
        return 0;
    }
    if (auto hosts = zelmora::ServiceHosts::configure(arguments); hosts.isError())
        return fail(hosts.error().message);
    if (auto console = std::find(arguments.begin(), arguments.end(), "--console"); console != arguments.end()) {
        // FIXME: the console over the UI driver reads its commands here once it is built.
        std::cerr << "zelmora: the console is not part of this build yet; the application runs without it\n";
        arguments.erase(console);
    }
    if (!arguments.empty())
        return fail("unknown option " + arguments.front());

    stopOnSignals();
    launch.value().applyPlatformSettings();
    zelmora::registerBuiltScreens(zelmora::ScreenRegistry::shared());
    launch.value().launch(zelmora::ZelmoraAppDelegate::create());
    kit::log::info("zelmora: started");
    kit::RunLoop::main().run();
    return 0;
}
